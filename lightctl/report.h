/*
 * What lightctl writes about an outcome: usage errors, the status a call
 * answered with what it means, and what a user can do about a refusal; and
 * the exit status that goes with each.
 */
#ifndef LIGHTCTL_REPORT_H
#define LIGHTCTL_REPORT_H

#include <stdint.h>
#include <stdio.h>

#ifdef __cplusplus
extern "C" {
#endif

/* Exit status: 0 when the library returned 0, 1 when it returned a failure
 * status, 2 for a usage error. */
enum { LIGHTCTL_OK = 0, LIGHTCTL_FAILURE_STATUS = 1, LIGHTCTL_USAGE = 2 };

/* Writes "lightctl: MESSAGE" (with ": 'ARGUMENT'" when argument is not null,
 * ARGUMENT shown as lightctl shows names) and the pointer to --help to
 * standard error; returns LIGHTCTL_USAGE. */
int usage_error(const char *message, const char *argument);

/* Writes the pointer to --help that ends every usage error; returns
 * LIGHTCTL_USAGE. */
int usage_hint(void);

/* Writes "get_light_info -> STATUS (meaning)" to stream, and for a refusal
 * what to do about it to standard error; returns the exit status for
 * status. */
int report_listing(FILE *stream, int32_t status);

/* The same for a switching call: "CALL(LIGHT_ID) -> STATUS (meaning)" on
 * standard output. */
int report_switch(const char *call, uint32_t light_id, int32_t status);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_REPORT_H */
