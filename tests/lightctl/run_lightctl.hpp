// lightctl's commands run in the test's own process, as its main would run
// them: what each printed on standard output and standard error, and its exit
// status.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "lightctl.h"

namespace lightctl_test {

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

inline int run_words(std::vector<std::string> words) {
    words.insert(words.begin(), "lightctl");
    std::vector<char *> argv;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    return lightctl(static_cast<int>(words.size()), argv.data());
}

inline Outcome run(const std::vector<std::string> &words) {
    Outcome outcome;
    testing::internal::CaptureStdout();
    testing::internal::CaptureStderr();
    outcome.status = run_words(words);
    outcome.err = testing::internal::GetCapturedStderr();
    outcome.out = testing::internal::GetCapturedStdout();
    return outcome;
}

// Both streams into one file, as `lightctl ... 2>&1 | less` has them: what
// reached it, in its order.
inline std::string run_into_one_stream(const std::vector<std::string> &words) {
    char path[] = "/tmp/lightctl_streams.XXXXXX";
    const int file = ::mkstemp(path);
    std::fflush(stdout);
    std::fflush(stderr);
    const int out = ::dup(1);
    const int err = ::dup(2);
    ::dup2(file, 1);
    ::dup2(file, 2);
    run_words(words);
    std::fflush(stdout);
    std::fflush(stderr);
    ::dup2(out, 1);
    ::dup2(err, 2);
    ::close(out);
    ::close(err);
    ::close(file);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    ::unlink(path);
    return text.str();
}

// Standard output on the file at path, a full device say: the exit status
// and standard error. The error the stream kept is cleared afterwards.
inline Outcome run_with_output_on(const char *path, const std::vector<std::string> &words) {
    Outcome outcome;
    std::fflush(stdout);
    const int file = ::open(path, O_WRONLY | O_CLOEXEC);
    const int out = ::dup(1);
    ::dup2(file, 1);
    testing::internal::CaptureStderr();
    outcome.status = run_words(words);
    outcome.err = testing::internal::GetCapturedStderr();
    std::clearerr(stdout);
    ::dup2(out, 1);
    ::close(out);
    ::close(file);
    return outcome;
}

// A standard output whose first failing_writes writes fail with EIO and the
// rest go through into written, and whose close fails with EIO or not.
struct Output {
    int failing_writes = 0;
    bool close_fails = false;
    std::string written;
};

// Runs words with standard output on output, as a stream of its own, and
// then closes it: as main does (close_output) where closing is true, and
// otherwise after the run, its outcome aside.
inline Outcome run_with_output_through(Output &output, const std::vector<std::string> &words,
                                       bool closing = false) {
    const cookie_io_functions_t functions = {
        nullptr,
        [](void *cookie, const char *data, std::size_t size) -> ssize_t {
            auto *const into = static_cast<Output *>(cookie);
            if (into->failing_writes > 0) {
                --into->failing_writes;
                errno = EIO;
                return -1;
            }
            into->written.append(data, size);
            return static_cast<ssize_t>(size);
        },
        nullptr,
        [](void *cookie) -> int {
            if (static_cast<Output *>(cookie)->close_fails) {
                errno = EIO;
                return -1;
            }
            return 0;
        },
    };
    Outcome outcome;
    std::fflush(stdout);
    FILE *const saved = stdout;
    stdout = ::fopencookie(&output, "w", functions);
    testing::internal::CaptureStderr();
    outcome.status = run_words(words);
    if (closing) {
        outcome.status = close_output(outcome.status);
    } else {
        std::fclose(stdout);
    }
    outcome.err = testing::internal::GetCapturedStderr();
    stdout = saved;
    return outcome;
}

}  // namespace lightctl_test
