/* The public header as a C program sees it: it compiles cleanly as C99 and
 * C11, and its record has the layout the library hands out. */
#include <stddef.h>
#include <stdio.h>

#include "light_ffi.h"

static int check(int condition, const char *what) {
    if (!condition) {
        fprintf(stderr, "layout check failed: %s\n", what);
    }
    return condition ? 0 : 1;
}

int main(void) {
    int failures = 0;
    failures += check(sizeof(OrvLightInfoOfC) == 28, "record size is 28");
    failures += check(offsetof(OrvLightInfoOfC, name) == 0, "name at 0");
    failures += check(sizeof(((OrvLightInfoOfC *)0)->name) == 16, "name is 16 bytes");
    failures += check(offsetof(OrvLightInfoOfC, first_value) == 16, "first_value at 16");
    failures += check(offsetof(OrvLightInfoOfC, second_value) == 20, "second_value at 20");
    failures += check(offsetof(OrvLightInfoOfC, third_value) == 24, "third_value at 24");
    failures += check(sizeof(int32_t(*)(void)) == sizeof(AllocCMemCallback), "callback pointer");
    failures += check(LIGHT_FFI_INVALID_ARGUMENT == -22, "refusal status");
    return failures == 0 ? 0 : 1;
}
