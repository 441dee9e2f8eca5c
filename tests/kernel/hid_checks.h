/* The kernel test's part on emulated USB HID devices (hid_devices.h): what
 * the kernel's drivers send the devices for each call, through the library
 * and through lightctl. */
#ifndef HID_CHECKS_H
#define HID_CHECKS_H

/* Needs uhid, hid-led, hid-playstation, hid-sony and ledtrig-timer loaded. */
void hid_device_checks(void);

#endif
