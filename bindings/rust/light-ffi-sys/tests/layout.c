/* Prints what the headers say of each type, field and constant that the
 * crate declares, one "KIND NAME VALUE" line each, for tests/layout.rs to
 * compare with its declarations. */
#include <stddef.h>
#include <stdio.h>

#include "light_ffi.h"
#include "light_service.h"

#define TYPE(type)                                \
    printf("size %s %zu\n", #type, sizeof(type)); \
    printf("align %s %zu\n", #type, _Alignof(type))
#define FIELD(type, field)                                              \
    printf("offset %s.%s %zu\n", #type, #field, offsetof(type, field)); \
    printf("size %s.%s %zu\n", #type, #field, sizeof(((type *)NULL)->field))
/* An integer field, and whether its type is signed: -1 in it is not above 0. */
#define INTEGER_FIELD(type, field) \
    FIELD(type, field);            \
    printf("signed %s.%s %d\n", #type, #field, !((__typeof__(((type *)NULL)->field))-1 > 0))
#define VALUE(constant) printf("value %s %lld\n", #constant, (long long)(constant))

int main(void) {
    TYPE(OrvLightInfoOfC);
    FIELD(OrvLightInfoOfC, name);
    INTEGER_FIELD(OrvLightInfoOfC, first_value);
    INTEGER_FIELD(OrvLightInfoOfC, second_value);
    INTEGER_FIELD(OrvLightInfoOfC, third_value);
    TYPE(LightColorValue);
    INTEGER_FIELD(LightColorValue, rgb);
    TYPE(LightEffect);
    FIELD(LightEffect, color);
    INTEGER_FIELD(LightEffect, mode);
    INTEGER_FIELD(LightEffect, on_ms);
    INTEGER_FIELD(LightEffect, off_ms);

    VALUE(LIGHT_FFI_VERSION_MAJOR);
    VALUE(LIGHT_FFI_VERSION_MINOR);
    VALUE(LIGHT_FFI_VERSION_PATCH);
    VALUE(LIGHT_FFI_INVALID_ARGUMENT);
    VALUE(LIGHT_COLOR_RESERVED_BITS);
    VALUE(LIGHT_EFFECT_STEADY);
    VALUE(LIGHT_EFFECT_BLINK);
    VALUE(LIGHT_EFFECT_BREATHE);
    VALUE(LIGHT_SERVICE_OK);
    VALUE(LIGHT_SERVICE_NO_SUCH_LIGHT);
    VALUE(LIGHT_SERVICE_BAD_EFFECT);
    VALUE(LIGHT_SERVICE_BAD_COLOR);
    VALUE(LIGHT_SERVICE_UNSUPPORTED);
    VALUE(LIGHT_SERVICE_PERMISSION_DENIED);
    VALUE(LIGHT_SERVICE_IO_ERROR);
    VALUE(LIGHT_CAP_COLOR);
    VALUE(LIGHT_CAP_BLINK);
    VALUE(LIGHT_CAP_BREATHE);
    VALUE(LIGHT_CAP_NAME_CUT);
    return 0;
}
