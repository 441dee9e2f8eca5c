/*
 * Bytes as lightctl shows them, in a light's name and in whatever it echoes
 * of its command line: printable ASCII as itself, a backslash doubled, and
 * every other byte as \xHH, so that nothing it writes reaches a terminal as
 * a control sequence.
 */
#ifndef LIGHTCTL_ESCAPE_H
#define LIGHTCTL_ESCAPE_H

#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* The longest form of one byte, \xHH, and a terminating zero. */
enum { ESCAPED_BYTE_SIZE = 5 };

/* Writes the byte's shown form and a terminating zero into shown; returns
 * its length, 1 to 4. */
size_t escape_byte(unsigned char byte, char shown[ESCAPED_BYTE_SIZE]);

/* Writes text, up to its terminating zero, to stream as shown. */
void write_escaped(FILE *stream, const char *text);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_ESCAPE_H */
