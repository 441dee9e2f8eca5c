/* What the project's udev rule does to an LED, done by the test itself, since
 * the initramfs has no udev: the attributes the service writes get the rule's
 * group and group write permission. */
#ifndef UDEV_RULE_EFFECT_H
#define UDEV_RULE_EFFECT_H

#include <sys/types.h>

/* The group the rule names; the initramfs has no group database, so the
 * test uses its number. */
enum { LEDS_GROUP = 1001 };

/* As the rule acts on an LED's "add" event: every attribute of the LED it
 * names that exists now. */
void apply_rule_to_led(const char *led);

/* As udev runs the rule for the "change" events that follow: a child process
 * listens to the kernel's device events until udev_stop, and applies the rule
 * to each LED whose trigger changed, so delay_on and delay_off, which the
 * kernel makes anew for every timer trigger, get the group too, 20 ms
 * after the event, as late as udev may be. */
pid_t udev_start(void);
void udev_stop(pid_t listener);

#endif
