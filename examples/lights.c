/* Lists the lights, then switches the first light that shows colours on in
 * orange and off again. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "light_ffi.h"
#include "light_service.h" /* LightColorValue, LightEffect, LIGHT_CAP_* */

struct light_list {
    OrvLightInfoOfC *records;
    size_t count;
};

/* The records live only while this runs: it copies them into storage of its
 * own. Its result becomes get_light_info's. */
static int32_t copy_lights(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                           uint64_t records_size) {
    struct light_list *list = context_a;
    (void)context_b;
    if (records_size == 0) {
        return 0; /* no lights: records is the address 4 and must not be read */
    }
    list->records = malloc(records_size);
    if (list->records == NULL) {
        return 1;
    }
    memcpy(list->records, records, records_size);
    list->count = records_size / sizeof *records;
    return 0;
}

int main(void) {
    struct light_list list = {NULL, 0};
    int32_t status = get_light_info(copy_lights, &list, NULL);
    if (status != 0) {
        fprintf(stderr, "get_light_info failed: %" PRId32 "\n", status);
        return 1;
    }

    uint32_t colour_light = 0;
    int found = 0;
    for (size_t i = 0; i < list.count; ++i) {
        const OrvLightInfoOfC *light = &list.records[i];
        /* A name fills at most 16 bytes and has no terminator when it is 16. */
        printf("light %" PRIu32 ": %.16s\n", light->first_value, light->name);
        if (!found && (light->second_value & LIGHT_CAP_COLOR) != 0) {
            colour_light = light->first_value;
            found = 1;
        }
    }
    free(list.records);
    if (!found) {
        fprintf(stderr, "no light shows colours\n");
        return 1;
    }

    const LightEffect orange = {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0};
    status = turn_on_light(colour_light, &orange);
    printf("turn_on_light(%" PRIu32 ") = %" PRId32 "\n", colour_light, status);
    if (status == 0) {
        status = turn_off_light(colour_light);
        printf("turn_off_light(%" PRIu32 ") = %" PRId32 "\n", colour_light, status);
    }
    return status == 0 ? 0 : 1;
}
