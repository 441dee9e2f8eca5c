/* The library's four calls as the kernel test makes them: each checks the
 * status returned and the one line the log service got for a failure, or
 * none for a success. */
#ifndef LIGHT_CALLS_H
#define LIGHT_CALLS_H

#include <stddef.h>
#include <stdint.h>

#include "light_service.h"

enum { MAX_LIGHTS = 64 };

/* One record of the list, its name made a C string. */
typedef struct Light {
    char name[17];
    uint32_t id;
    uint32_t capabilities;
    uint32_t zones;
} Light;

typedef struct LightList {
    Light lights[MAX_LIGHTS];
    size_t count;
} LightList;

/* Lists the lights; a failure is counted and leaves the list empty. */
void list_lights(LightList *list);

/* The light whose record name is the first 16 bytes of led, or NULL. */
const Light *find_light(const LightList *list, const char *led);

/* The id of the light shown for led; a missing one is counted as a failure. */
uint32_t light_id(const LightList *list, const char *led);

/* The id the light service gives the LED named led: the 32-bit FNV-1a hash
 * of the name, as docs/linux-leds.md documents it. Names longer than a record's 16
 * bytes (most of the emulated devices') cannot be told apart by the list. */
uint32_t led_light_id(const char *led);

/* Checks that the list shows the LED: its id, the first 16 bytes of its name,
 * its capabilities (as listed_capabilities gives them) and one zone. */
void expect_listed(const LightList *list, const char *led, uint32_t capabilities);

/* The capabilities the list shows for led: these, with LIGHT_CAP_NAME_CUT
 * where its name is longer than a record's 16 bytes. */
uint32_t listed_capabilities(const char *led, uint32_t capabilities);

/* An id no light in the list has. */
uint32_t unused_id(const LightList *list);

LightEffect steady(uint32_t rgb);
LightEffect blinking(uint32_t rgb, uint32_t on_ms, uint32_t off_ms);
LightEffect breathing(uint32_t rgb, uint32_t on_ms, uint32_t off_ms);

void expect_turn_on(const char *what, uint32_t id, LightEffect effect, int32_t status);
void expect_turn_on_multi(const char *what, uint32_t id, const LightColorValue *colors,
                          size_t count, int32_t status);
void expect_turn_off(const char *what, uint32_t id, int32_t status);

#endif
