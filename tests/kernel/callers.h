/* The switching calls made by either of the library's two callers in the
 * kernel test: the test itself, through liblight_ffi.z.so (and the checks of
 * light_calls.h), or lightctl, run as a process of its own with the light's
 * id, whose exit status and printed status are checked. */
#ifndef CALLERS_H
#define CALLERS_H

#include <stddef.h>
#include <stdint.h>

#include "light_service.h"

typedef enum Caller { THROUGH_LIBRARY, THROUGH_LIGHTCTL } Caller;

/* "the library" or "lightctl", for the checks' messages. */
const char *caller_name(Caller caller);

void caller_turn_on(Caller caller, const char *what, uint32_t id, LightEffect effect,
                    int32_t status);
void caller_turn_on_multi(Caller caller, const char *what, uint32_t id,
                          const LightColorValue *colors, size_t count, int32_t status);
void caller_turn_off(Caller caller, const char *what, uint32_t id, int32_t status);

/* lightctl with these arguments (NULL-terminated), as a process of its own:
 * its exit status must be 0 for status 0 and 1 for another, and its output
 * must show status. */
void expect_lightctl(const char *what, const char *const *arguments, int32_t status);

#endif
