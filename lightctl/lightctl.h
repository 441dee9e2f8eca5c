/*
 * lightctl's commands, kept apart from main so that tests can run them in the
 * same process as a scripted light service.
 */
#ifndef LIGHTCTL_H
#define LIGHTCTL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Exit status: 0 when the library returned 0, 1 when it returned a failure
 * status, 2 for a usage error. */
enum { LIGHTCTL_OK = 0, LIGHTCTL_FAILURE_STATUS = 1, LIGHTCTL_USAGE = 2 };

/* Runs one command line, argv[0] being the program, and returns its exit
 * status. Writes to standard output and standard error. */
int lightctl(int argc, char **argv);

/* Writes "lightctl: MESSAGE" (with ": 'ARGUMENT'" when argument is not null)
 * and the pointer to --help to standard error; returns LIGHTCTL_USAGE. */
int usage_error(const char *message, const char *argument);

/* Writes the pointer to --help that ends every usage error; returns
 * LIGHTCTL_USAGE. */
int usage_hint(void);

/* Parses a whole decimal number of at most 32 bits: digits only. Returns 1
 * with *value set, or 0. */
int parse_u32(const char *text, uint32_t *value);

/* Writes "get_light_info -> STATUS (meaning)" and returns the exit status for
 * status. */
int report_listing(int32_t status);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_H */
