/* The kernel's device events, as udev gets them: a netlink socket for them,
 * and the events about LEDs among them. */
#ifndef DEVICE_EVENTS_H
#define DEVICE_EVENTS_H

#include <stddef.h>

/* A socket that gets every device event from now on, or -1. */
int device_events_open(void);

/* Whether the event, "ACTION@DEVPATH" and then KEY=VALUE strings each ended
 * by a zero byte, is about an LED; if so, action and devpath point into it. */
int is_led_event(const char *event, size_t length, const char **action, const char **devpath);

#endif
