// Runs part of a test in a child process: as another user, or with limits
// that would end the test's own process, or where a call that waits for ever
// must fail the test in bounded time rather than hang it.
#pragma once

#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>

namespace test_support {

enum class As { same_user, unprivileged_user };

// Makes the process the unprivileged user 65534 for good, with no groups of
// root's; answers whether it could. Only root can.
inline bool become_unprivileged_user() {
    return ::setgroups(0, nullptr) == 0 && ::setresgid(65534, 65534, 65534) == 0 &&
           ::setresuid(65534, 65534, 65534) == 0;
}

// Runs body in a child process, as the unprivileged user 65534 when asked
// and the tests run as root (else as the same user), and ends it after
// seconds. Answers whether it ended in time with every expectation in it held.
template <typename Body>
bool in_child(Body body, As as = As::same_user, unsigned seconds = 10) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (as == As::unprivileged_user && ::geteuid() == 0 && !become_unprivileged_user()) {
            std::_Exit(2);
        }
        ::alarm(seconds);  // SIGALRM ends it
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    EXPECT_FALSE(WIFSIGNALED(status) && WTERMSIG(status) == SIGALRM)
        << "the child process did not end within " << seconds << " s";
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace test_support
