// The shipped udev rule, its command run as udev runs it: the RUN value as
// udev reads it, with udev's substitutions, split into words and started
// without a shell of udev's own, with the device's properties in its
// environment. In a mount namespace of its own, a fake sysfs is mounted over
// /sys and a group file that has the rule's group over /etc/group.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "support/led_tree.hpp"

namespace {

namespace fs = std::filesystem;

constexpr gid_t kLedsGroup = 4242;

// The RUN value of the rule file, unescaped and substituted as udev does:
// \" is ", $$ is $, %p is the device path.
std::string rule_command(const std::string &devpath) {
    std::ifstream rules(UDEV_RULE_FILE);
    for (std::string line; std::getline(rules, line);) {
        const std::size_t run = line.find("RUN+=\"");
        if (line.empty() || line[0] == '#' || run == std::string::npos) {
            continue;
        }
        std::string command;
        for (std::size_t i = run + 6; i < line.size() && line[i] != '"'; ++i) {
            if (line.compare(i, 2, "\\\"") == 0 || line.compare(i, 2, "$$") == 0) {
                command += line[++i];
            } else if (line.compare(i, 2, "%p") == 0) {
                command += devpath;
                ++i;
            } else {
                command += line[i];
            }
        }
        return command;
    }
    ADD_FAILURE() << "no RUN command in " << UDEV_RULE_FILE;
    return {};
}

// The command in words, as udev splits it: at spaces, a quoted string one word.
std::vector<std::string> udev_words(const std::string &command) {
    std::vector<std::string> words;
    for (std::size_t i = 0; i < command.size();) {
        if (command[i] == ' ') {
            ++i;
            continue;
        }
        const bool quoted = command[i] == '\'' || command[i] == '"';
        const std::size_t start = quoted ? i + 1 : i;
        const std::size_t end = command.find(quoted ? command[i] : ' ', start);
        words.push_back(command.substr(start, end - start));
        i = end == std::string::npos ? command.size() : end + 1;
    }
    return words;
}

// Runs the rule's command for devpath over the fake sysfs sys; answers its
// exit status.
int run_rule(const std::string &sys, const std::string &groups, const std::string &devpath) {
    std::vector<std::string> words = udev_words(rule_command(devpath));
    std::vector<std::string> environment = {"ACTION=add", "SUBSYSTEM=leds", "DEVPATH=" + devpath,
                                            "PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    std::vector<char *> argv;
    std::vector<char *> envp;
    for (std::string &word : words) {
        argv.push_back(word.data());
    }
    for (std::string &variable : environment) {
        envp.push_back(variable.data());
    }
    argv.push_back(nullptr);
    envp.push_back(nullptr);
    if (argv.size() < 2) {
        return -1;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        if (::unshare(CLONE_NEWNS) != 0 ||
            ::mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
            ::mount(sys.c_str(), "/sys", nullptr, MS_BIND, nullptr) != 0 ||
            ::mount(groups.c_str(), "/etc/group", nullptr, MS_BIND, nullptr) != 0) {
            std::_Exit(126);
        }
        ::execve(argv[0], argv.data(), envp.data());
        std::_Exit(127);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(UdevRule, TakesADevicePathWithSpacesAndShellSyntaxAsAPath) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to mount a fake sysfs over /sys in a namespace of its own";
    }
    const std::string root = test_support::LedTree::root() + "/udev";
    const std::string sys = root + "/sys";
    const std::string marker = root + "/command-ran";
    const std::string devpath = "/devices/platform/odd name $(touch " + marker + ")/leds/led0";
    fs::create_directories(sys + devpath);
    // As the LED shows with the pattern trigger active.
    for (const char *attribute : {"brightness", "trigger", "max_brightness", "pattern", "repeat"}) {
        std::ofstream(sys + devpath + "/" + attribute) << "0\n";
        ::chmod((sys + devpath + "/" + attribute).c_str(), 0644);
    }
    const std::string groups = root + "/group";
    {
        std::ifstream system_groups("/etc/group");
        std::ofstream(groups) << system_groups.rdbuf() << "leds:x:" << kLedsGroup << ":\n";
    }

    EXPECT_EQ(run_rule(sys, groups, devpath), 0);

    EXPECT_FALSE(fs::exists(marker)) << "the shell ran a command of the device path";
    for (const char *attribute : {"brightness", "trigger", "pattern", "repeat"}) {
        struct stat info {};
        ASSERT_EQ(::stat((sys + devpath + "/" + attribute).c_str(), &info), 0);
        EXPECT_EQ(info.st_gid, kLedsGroup) << attribute;
        EXPECT_EQ(info.st_mode & 0777, 0664U) << attribute;
    }
    struct stat untouched {};
    ASSERT_EQ(::stat((sys + devpath + "/max_brightness").c_str(), &untouched), 0);
    EXPECT_EQ(untouched.st_mode & 0777, 0644U);
    fs::remove_all(root);
}

}  // namespace
