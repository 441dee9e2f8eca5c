/*
 * Forks a child that gives up root, runs the callback and reports through its exit status, which
 * the parent turns into a single check of its own.
 */
#include "as_user.h"

#include <grp.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include "expect.h"

void run_as_user(const char *what, gid_t extra_group, void (*body)(void)) {
    /* Text still buffered at the fork would be printed by both processes. */
    fflush(stdout);
    fflush(stderr);
    const pid_t child = fork();
    if (child == 0) {
        expect_failures = 0; /* the child answers for its own checks only */
        const gid_t groups[1] = {extra_group};
        const size_t group_count = extra_group == (gid_t)-1 ? 0 : 1;
        /* Groups before the user: dropping the user drops the right to. */
        if (setgroups(group_count, groups) != 0 ||
            setresgid(TEST_USER_GROUP, TEST_USER_GROUP, TEST_USER_GROUP) != 0 ||
            setresuid(TEST_USER, TEST_USER, TEST_USER) != 0 || geteuid() == 0) {
            printf("FAIL: %s: cannot become user %d\n", what, TEST_USER);
            fflush(stdout);
            _exit(1);
        }
        body();
        fflush(stdout);
        _exit(expect_failures == 0 ? 0 : 1);
    }
    int status = 0;
    /* After a failed fork child is -1, and waitpid(-1) would reap some other child of the test. */
    const int waited = child > 0 && waitpid(child, &status, 0) == child;
    expect(waited && WIFEXITED(status) && WEXITSTATUS(status) == 0,
           "%s: the part run as user %d failed", what, TEST_USER);
}
