/* A keyboard made up through uinput, with a caps lock and a num lock LED, so
 * that LEDs come and go while the test runs. */
#ifndef UINPUT_LEDS_H
#define UINPUT_LEDS_H

/* Creates the device and waits until its two LEDs are in the LED class
 * folder; returns its uinput descriptor, or -1 (counted as a failure). */
int uinput_leds_create(void);

/* Destroys the device and waits until its LEDs are gone. */
void uinput_leds_destroy(int fd);

/* The last value the kernel sent the device for the LED (LED_CAPSL, ...),
 * or -1 when it sent none since the last call. */
int uinput_led_event(int fd, unsigned int led);

#endif
