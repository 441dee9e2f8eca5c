/* Running part of the test as an ordinary user, in a child process. */
#ifndef AS_USER_H
#define AS_USER_H

#include <sys/types.h>

enum { TEST_USER = 1000, TEST_USER_GROUP = 1000 };

/* Runs body in a child process with the user and group TEST_USER and
 * TEST_USER_GROUP, no capabilities, and extra_group as its only
 * supplementary group when it is not (gid_t)-1. The child's failed checks
 * are printed there and counted here as one. */
void run_as_user(const char *what, gid_t extra_group, void (*body)(void));

#endif
