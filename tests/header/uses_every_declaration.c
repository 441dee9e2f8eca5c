/* Uses every declaration of light_ffi.h the way a C caller does, in C that
 * every standard from C89 on accepts. It is compiled, never run. */
#include <stddef.h>
#include <stdint.h>

#include "light_ffi.h"

#if LIGHT_FFI_VERSION_MAJOR < 1 || LIGHT_FFI_VERSION_MINOR < 0 || LIGHT_FFI_VERSION_PATCH < 0
#error "light_ffi.h gives no version"
#endif

/* The colour value's layout is the light service's; a caller that has only
 * this header can still pass an empty list. */
static const struct LightColorValue *const no_colors = NULL;

static int32_t count_lights(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                            uint64_t records_size) {
    uint64_t *count = (uint64_t *)context_a;
    (void)context_b;
    *count = records_size / sizeof(OrvLightInfoOfC);
    if (*count != 0 && records->name[0] == '\0') {
        return records->first_value == records->second_value ? 1 : (int32_t)records->third_value;
    }
    return 0;
}

int main(void) {
    uint64_t count = 0;
    const AllocCMemCallback callback = count_lights;
    int32_t status = get_light_info(callback, &count, NULL);
    if (status == LIGHT_FFI_INVALID_ARGUMENT || count == 0) {
        return 1;
    }
    status = turn_on_light(1, NULL);
    if (status == 0) {
        status = turn_on_multi_lights(1, no_colors, 0);
    }
    if (status == 0) {
        status = turn_off_light(1);
    }
    return status == 0 ? 0 : 1;
}
