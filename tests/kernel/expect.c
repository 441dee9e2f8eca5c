/*
 * Prints and counts failed checks, and hands the condition back so that callers can stop or add
 * details.
 */
#include "expect.h"

#include <stdarg.h>
#include <stdio.h>
#include <string.h>

int expect_failures = 0;

int expect(int ok, const char *format, ...) {
    if (!ok) {
        va_list arguments;
        va_start(arguments, format);
        printf("FAIL: ");
        vprintf(format, arguments);
        printf("\n");
        /* Flushed at once, so that a later fork cannot print the line twice. */
        fflush(stdout);
        va_end(arguments);
        ++expect_failures;
    }
    return ok;
}

int expect_text(const char *what, const char *found, const char *expected) {
    return expect(strcmp(found, expected) == 0, "%s: expected '%s', found '%s'", what, expected,
                  found);
}
