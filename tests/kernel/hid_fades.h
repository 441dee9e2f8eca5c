/* The kernel test's fades on emulated USB HID devices: the pattern trigger
 * set going by the light service, seen in the bytes the drivers send. */
#ifndef HID_FADES_H
#define HID_FADES_H

#include "hid_devices.h"

/* Needs ledtrig-pattern loaded, and the devices' LEDs off. */
void hid_fade_checks(HidDevice *blink1, HidDevice *dualsense);

#endif
