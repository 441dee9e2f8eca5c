/*
 * Escapes a string byte by byte, reusing one small buffer whatever its length.
 */
#include "escape.h"

size_t escape_byte(unsigned char byte, char shown[ESCAPED_BYTE_SIZE]) {
    static const char hex[] = "0123456789ABCDEF";
    /* Doubling keeps a literal \x41 in the text distinct from an escaped byte. */
    if (byte == '\\') {
        shown[0] = '\\';
        shown[1] = '\\';
        shown[2] = '\0';
        return 2;
    }
    if (byte >= 0x20 && byte < 0x7F) {
        shown[0] = (char)byte;
        shown[1] = '\0';
        return 1;
    }
    shown[0] = '\\';
    shown[1] = 'x';
    /* High nibble first: 0x1B gives \x1B. */
    shown[2] = hex[byte >> 4];
    shown[3] = hex[byte & 0x0F];
    shown[4] = '\0';
    return 4;
}

void write_escaped(FILE *stream, const char *text) {
    char shown[ESCAPED_BYTE_SIZE];
    for (; *text != '\0'; ++text) {
        /* The new terminating zero cuts off a longer form left from the previous byte. */
        escape_byte((unsigned char)*text, shown);
        fputs(shown, stream);
    }
}
