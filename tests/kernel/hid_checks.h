/* The kernel test's part on emulated USB HID devices (hid_devices.h): what
 * the kernel's drivers send the devices for each call, through the library
 * and through lightctl. */
#ifndef HID_CHECKS_H
#define HID_CHECKS_H

#include <stdint.h>

#include "hid_devices.h"

/* Needs uhid, hid-led, hid-playstation, hid-sony, ledtrig-timer and
 * ledtrig-pattern loaded. */
void hid_device_checks(void);

/* Whether the report is a blink(1)'s colour of one group, 1 for led0 and 2
 * for led1: "01 63 RR GG BB 00 00 NN 00". */
int is_group_report(const HidReport *report, unsigned char group);

/* The blink(1)'s last report of the group since mark, or NULL. */
const HidReport *last_group_report(HidDevice *blink1, size_t mark, unsigned char group);

/* The id of the group of the device's LED whose name ends in red_suffix. */
uint32_t group_id(const HidDevice *device, const char *red_suffix);

#endif
