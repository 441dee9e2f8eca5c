/* The project's udev rule, and another, run by the test itself, since the
 * initramfs has no udev: for the events a rule matches (an LED added or
 * changed), its RUN command, read from the rule file, runs with %p the LED's
 * device path, as udev would run it. */
#ifndef UDEV_RULE_EFFECT_H
#define UDEV_RULE_EFFECT_H

#include <sys/types.h>

#define UDEV_RULE_FILE "/etc/udev/rules.d/70-light-service-leds.rules"
/* The rule most distributions have: the group may write brightness alone. */
#define BRIGHTNESS_RULE_FILE "/etc/udev/rules.d/60-leds-brightness.rules"

/* The number of the group "leds" the rule names, in the guest's /etc/group. */
enum { LEDS_GROUP = 1001 };

/* As udev acts with the rule file on the LED's "add" event, for an LED
 * already there. */
void apply_rule_to_led(const char *rule_file, const char *led);

/* As udev acts on the "change" events that follow: a child process listens
 * to the kernel's device events until udev_stop, and runs the rule for each
 * LED added or changed (its trigger set), so delay_on and delay_off, which the
 * kernel makes anew for every timer trigger, get the group too, 20 ms after
 * the event, as late as udev may be. */
pid_t udev_start(void);
void udev_stop(pid_t listener);

#endif
