// Programs that a test starts beside itself, with its environment.
#pragma once

#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

extern char **environ;  // NOLINT(readability-redundant-declaration)

namespace test_support {

// The words of a command as the build gives them: the emulator's, if any,
// then the program, split at '|'.
inline std::vector<std::string> command_words(const char *command) {
    std::vector<std::string> words;
    std::istringstream split(command);
    for (std::string word; std::getline(split, word, '|');) {
        words.push_back(word);
    }
    return words;
}

// A program started from the words of command, PATH searched: its process
// (-1 where it could not start) and the read end of a pipe that is its
// standard output, for the caller to close.
struct Spawned {
    pid_t pid = -1;
    int out = -1;
};

inline Spawned spawn(std::vector<std::string> command) {
    std::vector<char *> argv;
    for (std::string &word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);
    int out[2];
    EXPECT_EQ(::pipe2(out, O_CLOEXEC), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    Spawned spawned;
    EXPECT_EQ(::posix_spawnp(&spawned.pid, argv[0], &actions, nullptr, argv.data(), environ), 0)
        << argv[0];
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    spawned.out = out[0];
    return spawned;
}

}  // namespace test_support
