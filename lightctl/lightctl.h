/*
 * lightctl's commands, kept apart from main so that tests can run them in the
 * same process as a scripted light service.
 */
#ifndef LIGHTCTL_H
#define LIGHTCTL_H

#include "report.h" /* the exit statuses */

#ifdef __cplusplus
extern "C" {
#endif

/* Runs one command line, argv[0] being the program, and returns its exit
 * status. Writes to standard output and standard error. */
int lightctl(int argc, char **argv);

/* Closes standard output, which may still report a write that the file
 * system delayed, and returns the exit status: status, or the failure status
 * where closing failed after a command that succeeded. */
int close_output(int status);

#ifdef __cplusplus
}
#endif

#endif /* LIGHTCTL_H */
