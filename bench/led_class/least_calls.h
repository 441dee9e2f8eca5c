/* A steady switch of a single-colour LED by its id, as a C program would make
 * it with the fewest system calls that keep the LED class service's
 * contract: the light found by its id in the folder, read afresh, with no
 * cache (each entry's name hashed, and each part's group name, for a group
 * of that id would make the id another light's); the LED's directory
 * locked; the reads that choose the writes (brightness and max_brightness,
 * which make it an LED, trigger and multi_index); the writes. The
 * benchmark's floor for the library's turn_on_light. */
#ifndef LEAST_CALLS_H
#define LEAST_CALLS_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Shows rgb, steady, on the single-colour LED of that id in folder: 0, or
 * 1 where no single-colour LED alone has the id, 6 on any failure. */
int32_t least_calls_turn_on(const char *folder, uint32_t id, uint32_t rgb);

#ifdef __cplusplus
}
#endif

#endif
