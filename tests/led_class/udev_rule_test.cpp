// The shipped udev rule, its command run as udev runs it: the RUN value as
// udev reads it, with udev's substitutions, split into words and started
// without a shell of udev's own, with the device's properties in its
// environment. In a mount namespace of its own, a fake sysfs is mounted over
// /sys and over /etc/group a group file whose group leds is the test's own.
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <array>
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

// Where a fake sysfs and a group file for the rule are made.
std::string fake_root() {
    return test_support::LedTree::root() + "/udev";
}

class FakeSys {
  public:
    FakeSys() {
        fs::create_directories(sys_);
        // This machine's groups, but for a leds of its own, which would be
        // found before the test's: where the package was installed, it is.
        std::ifstream system_groups("/etc/group");
        std::ofstream groups(groups_);
        for (std::string line; std::getline(system_groups, line);) {
            if (line.rfind("leds:", 0) != 0) {
                groups << line << "\n";
            }
        }
        groups << "leds:x:" << kLedsGroup << ":\n";
    }
    FakeSys(const FakeSys &) = delete;
    FakeSys &operator=(const FakeSys &) = delete;
    ~FakeSys() { fs::remove_all(root_); }

    [[nodiscard]] const std::string &root() const { return root_; }
    [[nodiscard]] const std::string &sys() const { return sys_; }

    // Runs the rule's command for devpath; answers its exit status.
    [[nodiscard]] int run(const std::string &devpath) const {
        return run_rule(sys_, groups_, devpath);
    }

  private:
    std::string root_ = fake_root();
    std::string sys_ = root_ + "/sys";
    std::string groups_ = root_ + "/group";
};

// An LED's directory with the attributes as the kernel makes them while the
// pattern trigger is active: root's, mode 0644.
constexpr std::array<const char *, 5> kAttributes = {"brightness", "trigger", "max_brightness",
                                                     "pattern", "repeat"};

void make_led(const std::string &directory) {
    fs::create_directories(directory);
    for (const char *attribute : kAttributes) {
        std::ofstream(directory + "/" + attribute) << "0\n";
        ::chown((directory + "/" + attribute).c_str(), 0, 0);
        ::chmod((directory + "/" + attribute).c_str(), 0644);
    }
}

// brightness, trigger, pattern and repeat as the rule leaves them (or as they
// were), and max_brightness always untouched.
void expect_led(const std::string &directory, bool given) {
    for (const char *attribute : kAttributes) {
        const bool changed = given && std::string(attribute) != "max_brightness";
        struct stat info {};
        ASSERT_EQ(::stat((directory + "/" + attribute).c_str(), &info), 0) << attribute;
        EXPECT_EQ(info.st_gid, changed ? kLedsGroup : 0U) << attribute;
        EXPECT_EQ(info.st_mode & 0777, changed ? 0664U : 0644U) << attribute;
    }
}

bool is_root() {
    return ::geteuid() == 0;
}
constexpr const char *kNeedsRoot =
    "needs root, to mount a fake sysfs over /sys in a namespace of its own";

TEST(UdevRule, TakesADevicePathWithSpacesAndShellSyntaxAsAPath) {
    if (!is_root()) {
        GTEST_SKIP() << kNeedsRoot;
    }
    const FakeSys fake;
    const std::string marker = fake.root() + "/command-ran";
    const std::string devpath = "/devices/platform/odd name $(touch " + marker + ")/leds/led0";
    make_led(fake.sys() + devpath);

    EXPECT_EQ(fake.run(devpath), 0);

    EXPECT_FALSE(fs::exists(marker)) << "the shell ran a command of the device path";
    expect_led(fake.sys() + devpath, true);
}

// The kernel sends only paths below /devices, but the rule runs as root: a
// path that leads elsewhere, in /sys or out of it, changes nothing there.
TEST(UdevRule, RefusesADevicePathOutsideTheDevices) {
    if (!is_root()) {
        GTEST_SKIP() << kNeedsRoot;
    }
    struct Case {
        std::string devpath;
        std::string reached;  // below the fake root, where /sys is "sys"
        bool given;
    };
    const std::string outside = fake_root() + "/outside";
    const std::vector<Case> cases = {
        {"/devices/platform/leds-gpio/leds/led0", "sys/devices/platform/leds-gpio/leds/led0", true},
        {"/devices/platform/a..b/leds/led0", "sys/devices/platform/a..b/leds/led0", true},
        {"/.." + outside, "outside", false},
        {"/devices/../.." + outside, "outside", false},
        {"/devices/platform/../../outside", "sys/outside", false},
        {"/devices/platform/leds/..", "sys/devices/platform", false},
        {"/class/leds/led0", "sys/class/leds/led0", false},
        {"/devicesx/led0", "sys/devicesx/led0", false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.devpath);
        const FakeSys fake;
        make_led(fake.root() + "/" + c.reached);
        EXPECT_EQ(fake.run(c.devpath), c.given ? 0 : 1);
        expect_led(fake.root() + "/" + c.reached, c.given);
    }
}

}  // namespace
