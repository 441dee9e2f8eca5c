/* The kernel test's races on the emulated blink(1) (hid_devices.h): two
 * processes switching its red LED, or its led0 group, at the same moment,
 * round after round, each round ending in the state one of the calls leaves
 * when it runs alone. */
#ifndef HID_RACES_H
#define HID_RACES_H

#include "hid_devices.h"

/* Needs hid-led and ledtrig-timer loaded; leaves the lights off. */
void blink1_races(HidDevice *blink1);

/* One process switching the led0 group in a loop and this one making calls
 * on it, the device answering late: each call in its turn. Leaves the group
 * off. */
void blink1_turns(HidDevice *blink1);

#endif
