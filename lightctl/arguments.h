/*
 * The numbers lightctl takes on its command line.
 */
#ifndef LIGHTCTL_ARGUMENTS_H
#define LIGHTCTL_ARGUMENTS_H

#include <stdint.h>

#include "light_service.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Parses a whole decimal number of at most 32 bits: digits only. Returns 1
 * with *value set, or 0. */
int parse_u32(const char *text, uint32_t *value);

/* Parses a colour RRGGBB, exactly six hex digits. Returns 1 with *color set,
 * or 0. */
int parse_color(const char *text, LightColorValue *color);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_ARGUMENTS_H */
