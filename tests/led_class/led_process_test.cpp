// The LED class service seen from other processes: ids that another process
// lists alike, and the permission the kernel's files refuse to an
// unprivileged user, shown for real whoever runs the tests.
#include <grp.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "led_class/led_fixture.hpp"

extern char **environ;  // NOLINT(readability-redundant-declaration)

namespace {

using test_support::LedClassTest;
using test_support::LedTree;
using test_support::list_lights;

using LedProcesses = LedClassTest;

// lightctl's standard output for args, run as its own process.
std::string lightctl(const std::vector<std::string> &args) {
    // The emulator's words, if any, then lightctl, split at '|'.
    std::vector<std::string> command;
    std::istringstream words(LIGHTCTL_COMMAND);
    for (std::string word; std::getline(words, word, '|');) {
        command.push_back(word);
    }
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char *> argv;
    for (std::string &word : command) {
        argv.push_back(word.data());
    }
    argv.push_back(nullptr);

    int out[2];
    EXPECT_EQ(::pipe(out), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    pid_t child = 0;
    EXPECT_EQ(::posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ), 0);
    posix_spawn_file_actions_destroy(&actions);
    ::close(out[1]);
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(out[0], chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(out[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

TEST_F(LedProcesses, AnotherProcessListsTheSameIds) {
    // lightctl list: a heading, then "ID CAPABILITIES ZONES NAME" per light.
    std::map<std::string, std::string> theirs;
    std::istringstream lines(lightctl({"list"}));
    std::string line;
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        std::string id;
        std::string capabilities;
        std::string zones;
        std::string name;
        fields >> id >> capabilities >> zones >> name;
        theirs[name] = id;
    }
    std::map<std::string, std::string> ours;
    for (const OrvLightInfoOfC &record : list_lights().records) {
        ours[std::string(record.name, strnlen(record.name, sizeof record.name))] =
            std::to_string(record.first_value);
    }
    EXPECT_EQ(theirs, ours);
    EXPECT_EQ(ours.size(), 5U);

    // And it switches an LED by the id this process lists. The delays are
    // there as the kernel makes them once the timer is set.
    tree_.set("mmc0::", "delay_on", "500\n");
    tree_.set("mmc0::", "delay_off", "500\n");
    mark();
    lightctl({"on", ours["mmc0::"], "--color", "ff8800", "--blink", "200", "800"});
    expect_files({{"mmc0::/brightness", "255"},
                  {"mmc0::/trigger", "timer"},
                  {"mmc0::/delay_on", "200"},
                  {"mmc0::/delay_off", "800"}});
}

// Runs body in a child process as the unprivileged user 65534 when the tests
// run as root, or as the same user otherwise, and answers whether every
// expectation in it held.
template <typename Body>
bool as_unprivileged_user(Body body) {
    const pid_t child = ::fork();
    if (child == 0) {
        if (::geteuid() == 0 &&
            (::setgroups(0, nullptr) != 0 || ::setresgid(65534, 65534, 65534) != 0 ||
             ::setresuid(65534, 65534, 65534) != 0)) {
            std::_Exit(2);
        }
        body();
        std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(LedProcesses, FilesTheUserMayNotWriteArePermissionDenied) {
    const std::uint32_t id = test_support::listed_id("mmc0::");
    // As the kernel makes them for a user who is not root: read-only, and
    // read-only for the owner too, so that a non-root run shows it as well.
    // A trigger is active, so that every call has it to end.
    tree_.set("mmc0::", "trigger", "none [mmc0] timer\n");
    for (const char *attribute : {"brightness", "trigger", "delay_on", "delay_off"}) {
        ::chmod(tree_.path("mmc0::", attribute).c_str(), 0444);
    }
    mark();
    EXPECT_TRUE(as_unprivileged_user([id] {
        nivlo_stand_in::reset({});
        EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_PERMISSION_DENIED);
        EXPECT_EQ(nivlo_stand_in::lines(),
                  std::vector{test_support::failure_line("turn_off_light failed, ret = 5")});
    }));
    expect_unchanged();

    // Where the rule let the trigger be written but not brightness, a steady
    // call has ended the trigger when it fails.
    ::chmod(tree_.path("mmc0::", "trigger").c_str(), 0666);
    EXPECT_TRUE(as_unprivileged_user([id] {
        const LightEffect white = test_support::steady(0xFFFFFF);
        EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_PERMISSION_DENIED);
    }));
    expect_files({{"mmc0::/trigger", "none"}});
}

// The most common rule on distributions lets a group write brightness alone.
// Where no trigger is active, that is all a steady call or turn_off writes.
TEST_F(LedProcesses, BrightnessAloneSufficesWhereNoTriggerIsActive) {
    const std::uint32_t id = test_support::listed_id("mmc0::");
    ::chmod(tree_.path("mmc0::", "trigger").c_str(), 0444);
    ::chmod(tree_.path("mmc0::", "brightness").c_str(), 0666);
    EXPECT_TRUE(as_unprivileged_user([id] {
        const LightEffect white = test_support::steady(0xFFFFFF);
        EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_OK);
        const LightColorValue grey{0x808080};
        EXPECT_EQ(turn_on_multi_lights(id, &grey, 1), LIGHT_SERVICE_OK);
    }));
    expect_files({{"mmc0::/brightness", "128"}});
    EXPECT_TRUE(as_unprivileged_user([id] { EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_OK); }));
    expect_files({{"mmc0::/brightness", "0"}});
}

// As on the kernel: setting the timer trigger makes delay_on and delay_off
// anew, owned by root with mode 0644, and the udev rule gives them the group
// only on the change event that follows, after the trigger write returned.
TEST_F(LedProcesses, BlinkingWaitsForTheRuleToReachTheDelayFiles) {
    const std::uint32_t id = test_support::listed_id("mmc0::");
    for (const char *attribute : {"brightness", "trigger"}) {
        ::chmod(tree_.path("mmc0::", attribute).c_str(), 0666);  // the rule's group
    }
    for (const char *attribute : {"delay_on", "delay_off"}) {
        tree_.set("mmc0::", attribute, "500\n");
        ::chmod(tree_.path("mmc0::", attribute).c_str(), 0444);
    }
    mark();
    // The rule, late, in a process of its own: a thread would be lost to the
    // user's process forked beside it.
    const pid_t rule = ::fork();
    if (rule == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        for (const char *attribute : {"delay_on", "delay_off"}) {
            ::chmod(tree_.path("mmc0::", attribute).c_str(), 0666);
        }
        std::_Exit(0);
    }
    EXPECT_TRUE(as_unprivileged_user([id] {
        const LightEffect blink = test_support::blinking(0xFFFFFF, 200, 800);
        EXPECT_EQ(turn_on_light(id, &blink), LIGHT_SERVICE_OK);
    }));
    ::waitpid(rule, nullptr, 0);
    expect_files({{"mmc0::/brightness", "255"},
                  {"mmc0::/trigger", "timer"},
                  {"mmc0::/delay_on", "200"},
                  {"mmc0::/delay_off", "800"}});
}

TEST_F(LedProcesses, AFolderTheUserMayNotReadIsPermissionDenied) {
    ::chmod(tree_.leds().c_str(), 0300);  // no reading, even for its owner
    EXPECT_TRUE(as_unprivileged_user([] {
        nivlo_stand_in::reset({});
        EXPECT_EQ(list_lights().status, LIGHT_SERVICE_PERMISSION_DENIED);
        EXPECT_EQ(nivlo_stand_in::lines(),
                  std::vector{test_support::failure_line("get_info failed, ret = 5")});
    }));
    ::chmod(tree_.leds().c_str(), 0755);
}

}  // namespace
