/* The project's udev rule, run by the test itself, since the initramfs has no
 * udev: for the events the rule matches (an LED added or changed), its RUN
 * command, read from the rule file, runs with %p the LED's device path, as
 * udev would run it. */
#ifndef UDEV_RULE_EFFECT_H
#define UDEV_RULE_EFFECT_H

#include <sys/types.h>

#define UDEV_RULE_FILE "/etc/udev/rules.d/70-light-service-leds.rules"

/* The number of the group "leds" the rule names, in the guest's /etc/group. */
enum { LEDS_GROUP = 1001 };

/* As udev acts on the LED's "add" event, for an LED already there. */
void apply_rule_to_led(const char *led);

/* As udev acts on the "change" events that follow: a child process listens
 * to the kernel's device events until udev_stop, and runs the rule for each
 * LED added or changed (its trigger set), so delay_on and delay_off, which the
 * kernel makes anew for every timer trigger, get the group too, 20 ms after
 * the event, as late as udev may be. */
pid_t udev_start(void);
void udev_stop(pid_t listener);

#endif
