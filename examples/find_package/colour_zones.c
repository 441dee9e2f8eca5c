/* Lists the lights, then shows one colour per zone on the light with the most
 * colour zones and switches it off again. */
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "light_ffi.h"
#include "light_service.h"

/* get_light_info passes this struct through as context_a, and copy_lights fills it before that
   call returns. main scans the copied records, takes the chosen light's id and zone count, then
   frees them. show_zones builds and sends the colours, and its status decides whether the light is
   switched off. */
struct light_list {
    OrvLightInfoOfC *records;
    size_t count;
};

static int32_t copy_lights(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                           uint64_t records_size) {
    struct light_list *list = context_a;
    (void)context_b;
    /* An empty list keeps main's NULL and 0, so its loop and free still work. */
    if (records_size == 0) {
        return 0;
    }
    list->records = malloc(records_size);
    if (list->records == NULL) {
        return 1;
    }
    /* The library's records are valid only until this callback returns. */
    memcpy(list->records, records, records_size);
    /* records_size is in bytes: 56 gives 2 records of 28. */
    list->count = records_size / sizeof *records;
    return 0;
}

/* The light's zones in turn red, green and blue. */
static int32_t show_zones(uint32_t light_id, uint32_t zones) {
    static const uint32_t rgb[] = {0xFF0000, 0x00FF00, 0x0000FF};
    LightColorValue *colors = malloc(zones * sizeof *colors);
    if (colors == NULL) {
        return 1;
    }
    for (uint32_t zone = 0; zone < zones; ++zone) {
        /* The colours repeat every three zones: zone 4 takes index 1, green. */
        colors[zone].rgb = rgb[zone % 3];
    }
    /* The library hands the service a copy: colors may go at once. */
    const int32_t status = turn_on_multi_lights(light_id, colors, zones);
    free(colors);
    return status;
}

int main(void) {
    struct light_list list = {NULL, 0};
    int32_t status = get_light_info(copy_lights, &list, NULL);
    /* A failure leaves list.records NULL, so there is nothing to free here. */
    if (status != 0) {
        fprintf(stderr, "get_light_info failed: %" PRId32 "\n", status);
        return 1;
    }

    const OrvLightInfoOfC *widest = NULL;
    for (size_t i = 0; i < list.count; ++i) {
        const OrvLightInfoOfC *light = &list.records[i];
        /* The precision stops the read at 16 bytes, as a full name has no terminator. */
        printf("light %" PRIu32 ": %.16s, %" PRIu32 " zones\n", light->first_value, light->name,
               light->third_value);
        /* On a tie the earlier light stays: with 4, 8 and 8 zones the second wins. */
        if ((light->second_value & LIGHT_CAP_COLOR) != 0 &&
            (widest == NULL || light->third_value > widest->third_value)) {
            widest = light;
        }
    }
    if (widest == NULL) {
        fprintf(stderr, "no light shows colours\n");
        free(list.records);
        return 1;
    }
    /* widest points into list.records, so both values are copied out before the free. */
    const uint32_t light_id = widest->first_value;
    const uint32_t zones = widest->third_value;
    free(list.records);

    status = show_zones(light_id, zones);
    printf("turn_on_multi_lights(%" PRIu32 ", %" PRIu32 " colours) = %" PRId32 "\n", light_id,
           zones, status);
    if (status == 0) {
        status = turn_off_light(light_id);
        printf("turn_off_light(%" PRIu32 ") = %" PRId32 "\n", light_id, status);
    }
    return status == 0 ? 0 : 1;
}
