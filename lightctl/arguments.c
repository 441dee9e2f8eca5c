/*
 * Turns command-line words into numbers, taking a word whole or refusing it with the output
 * untouched.
 */
#include "arguments.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>

int parse_u32(const char *text, uint32_t *value) {
    char *end = NULL;
    unsigned long long parsed;
    /* strtoull would skip leading spaces and accept a sign; this also refuses an empty text. */
    if (text[0] < '0' || text[0] > '9') {
        return 0;
    }
    /* strtoull leaves errno alone on success, so an older error would look like overflow. */
    errno = 0;
    parsed = strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) {
        return 0;
    }
    *value = (uint32_t)parsed;
    return 1;
}

int parse_color(const char *text, LightColorValue *color) {
    uint32_t rgb = 0;
    size_t i;
    if (strlen(text) != 6) {
        return 0;
    }
    for (i = 0; i < 6; ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = (uint32_t)(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = (uint32_t)(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = (uint32_t)(c - 'A' + 10);
        } else {
            return 0;
        }
        /* First digit ends highest: "ff8000" gives 0xFF8000, within 24 bits. */
        rgb = rgb << 4 | digit;
    }
    color->rgb = rgb;
    return 1;
}
