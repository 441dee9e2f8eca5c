/* Reading the kernel's LED class folder back, to see what a call left. */
#ifndef SYSFS_LEDS_H
#define SYSFS_LEDS_H

#include <stddef.h>

#define LEDS_FOLDER "/sys/class/leds"

enum { LED_NAME_SIZE = 64, LED_VALUE_SIZE = 32, MAX_LEDS = 32 };

/* An attribute's text without its newline, or "(missing)" when the file is
 * not there, or "(error N)" for any other failure. */
void read_attribute(const char *led, const char *attribute, char value[LED_VALUE_SIZE]);

/* The bracketed name in the LED's trigger list, or "(none active)". */
void active_trigger(const char *led, char name[LED_VALUE_SIZE]);

/* What the service may write to one LED. While the timer trigger blinks the
 * LED, brightness reads 0 or the blink's level depending on the moment, so it
 * is then recorded as "(blinking)"; while the pattern trigger fades it, any
 * level on the way, recorded as "(fading)". */
typedef struct LedState {
    char name[LED_NAME_SIZE];
    char brightness[LED_VALUE_SIZE];
    char trigger[LED_VALUE_SIZE];
    char delay_on[LED_VALUE_SIZE];
    char delay_off[LED_VALUE_SIZE];
} LedState;

void read_led_state(const char *led, LedState *state);

/* Every LED's state, in byte order of the names; returns their number. */
size_t read_all_led_states(LedState states[MAX_LEDS]);

/* Checks that every LED of before but the one named except (NULL for none)
 * is still there as it was; what tells where the check is made. */
void expect_others_unchanged(const char *what, const LedState *before, size_t count,
                             const char *except);

/* Checks one LED's brightness, active trigger and timer delays. */
void expect_led(const char *what, const char *led, const char *brightness, const char *trigger,
                const char *delay_on, const char *delay_off);

/* Checks that the pattern trigger fades the LED for ever by pattern. */
void expect_fading(const char *what, const char *led, const char *pattern);

#endif
