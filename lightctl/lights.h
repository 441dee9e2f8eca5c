/*
 * The lights as lightctl sees them: the list copied out of the library, each
 * name as lightctl shows it, and a light chosen by its id or its name.
 */
#ifndef LIGHTCTL_LIGHTS_H
#define LIGHTCTL_LIGHTS_H

#include <stddef.h>
#include <stdint.h>

#include "light_ffi.h"

#ifdef __cplusplus
extern "C" {
#endif

/* The records as copied out of get_light_info's callback. */
struct light_list {
    OrvLightInfoOfC *records;
    size_t count;
};

/* Fills list through get_light_info and returns its status; on success the
 * list is released with light_list_release. */
int32_t light_list_fetch(struct light_list *list);
void light_list_release(struct light_list *list);

/* A name as shown: each of its at most 16 bytes as itself or as an escape of
 * up to 4 characters, and a terminating zero. */
enum { SHOWN_NAME_SIZE = 16 * 4 + 1 };

/*
 * Writes the record's name as lightctl shows it: its bytes up to the zero fill
 * at the field's end, with a backslash shown as \\ and every byte outside
 * printable ASCII (zero bytes inside the name among them) as \xHH.
 */
void shown_name(const char name[16], char shown[SHOWN_NAME_SIZE]);

/*
 * Finds the light that argument names. An argument of digits only is a light
 * id, taken as it is; anything else is a name, which must name exactly one
 * light: equal its name as shown above or, where the light service set
 * LIGHT_CAP_NAME_CUT (the name was longer than the record's 16 bytes), start
 * with it, so that such a name works as the kernel spells it. Returns
 * LIGHTCTL_OK with *light_id set, or the exit status after writing why not: a
 * usage error for an id out of range, an empty argument or a name that names
 * no light (the nearest names listed) or several (those listed), or
 * get_light_info's failure.
 */
int choose_light(const char *argument, uint32_t *light_id);

/*
 * Says on standard error that the light service lists no lights and, over
 * the LED class, from which folder: lightctl reads the host light service's
 * variables as the service reads them.
 */
void write_no_lights(void);

/* Whether the host light service answers from its simulated device rather
 * than from the LED class, as it reads its variables. */
int simulated_device(void);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_LIGHTS_H */
