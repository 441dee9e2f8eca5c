// The LED class service seen from other processes: ids that another process
// lists alike, and the permission the kernel's files refuse to an
// unprivileged user, shown for real whoever runs the tests.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "led_class/led_fixture.hpp"
#include "support/child_process.hpp"
#include "support/held_access.hpp"
#include "support/spawned.hpp"

namespace {

using test_support::LedClassTest;
using test_support::LedTree;
using test_support::list_lights;

using LedProcesses = LedClassTest;

using test_support::command_words;

// The standard output of the command words, run as a process of its own.
std::string output_of(std::vector<std::string> command) {
    const auto [child, out] = test_support::spawn(std::move(command));
    std::string text;
    char chunk[4096];
    for (ssize_t got; (got = ::read(out, chunk, sizeof chunk)) > 0;) {
        text.append(chunk, static_cast<std::size_t>(got));
    }
    ::close(out);
    int status = 0;
    ::waitpid(child, &status, 0);
    return text;
}

// The file that posix_spawnp runs for name.
std::string on_path(const std::string &name) {
    std::istringstream folders(name.find('/') == std::string::npos ? std::getenv("PATH") : "");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (::access((folder + "/" + name).c_str(), X_OK) == 0) {
            return folder + "/" + name;
        }
    }
    return name;
}

// lightctl's standard output for args.
std::string lightctl(const std::vector<std::string> &args) {
    std::vector<std::string> command = command_words(LIGHTCTL_COMMAND);
    command.insert(command.end(), args.begin(), args.end());
    return output_of(command);
}

// What the program of library_calls.c prints for its steps.
std::string library_calls(const std::vector<std::string> &steps) {
    std::vector<std::string> command = command_words(LIBRARY_CALLS_COMMAND);
    command.insert(command.end(), steps.begin(), steps.end());
    return output_of(command);
}

// What library_calls prints for "list" over the standard LEDs: the names as
// the callback has them, then the status.
std::string standard_list() {
    return "ACT\ninput3::capslock\nmmc0::\nrgb:status\ntpacpi::kbd_back\n0\n";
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

// As the blink(1) shows through the kernel: three LEDs, and lightctl switches
// their group by its name.
TEST_F(LedProcesses, LightctlListsAndSwitchesAGroupByItsName) {
    const test_support::Attributes part = {
        {"brightness", "0\n"}, {"max_brightness", "255\n"}, {"trigger", "[none] timer\n"}};
    for (const char *name : {"thingm0:red:led0", "thingm0:green:led0", "thingm0:blue:led0"}) {
        tree_.add(name, part);
    }
    mark();
    const std::string listed = lightctl({"list"});
    EXPECT_NE(listed.find(" color,blink          1      thingm0:rgb:led0\n"), std::string::npos)
        << listed;

    lightctl({"on", "thingm0:rgb:led0", "--color", "ff8800"});
    expect_files({{"thingm0:red:led0/brightness", "255"},
                  {"thingm0:green:led0/brightness", "136"},
                  {"thingm0:blue:led0/brightness", "0"}});
}

// LIGHT_SERVICE_SIMULATED=1, and only that value, chooses the simulated device
// over the folder that LIGHT_SERVICE_LEDS names; with no folder named, or an
// empty name, the machine's own LEDs answer, whatever they are, and neither
// the simulated device nor the working directory, here the fake folder.
TEST_F(LedProcesses, TheVariablesChooseTheService) {
    enum class Answers { simulated, folder, machine };
    struct Case {
        const char *simulated;  // nullptr: unset
        const char *leds;       // nullptr: unset
        Answers answers;
    };
    const std::string folder = LedTree::leds();
    const std::vector<Case> cases = {
        {"1", folder.c_str(), Answers::simulated},
        {"1", nullptr, Answers::simulated},
        {"0", folder.c_str(), Answers::folder},
        {"yes", folder.c_str(), Answers::folder},
        {"", folder.c_str(), Answers::folder},
        {"10", folder.c_str(), Answers::folder},
        {nullptr, folder.c_str(), Answers::folder},
        {nullptr, nullptr, Answers::machine},
        {nullptr, "", Answers::machine},
        {"0", "", Answers::machine},
    };
    const auto set = [](const char *name, const char *value) {
        if (value == nullptr) {
            ::unsetenv(name);
        } else {
            ::setenv(name, value, 1);
        }
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.simulated == nullptr ? "unset" : c.simulated) + ", " +
                     (c.leds == nullptr ? "unset" : c.leds));
        EXPECT_TRUE(test_support::in_child([&] {
            ASSERT_EQ(::chdir(folder.c_str()), 0);
            set("LIGHT_SERVICE_SIMULATED", c.simulated);
            set("LIGHT_SERVICE_LEDS", c.leds);
            const std::string listing = lightctl({"list"});
            const bool simulated = listing.find("notification") != std::string::npos;
            const bool fake = listing.find("mmc0::") != std::string::npos;
            EXPECT_EQ(simulated, c.answers == Answers::simulated) << listing;
            EXPECT_EQ(fake, c.answers == Answers::folder) << listing;
        }));
    }
}

bool as_unprivileged_user(const std::function<void()> &body) {
    return test_support::in_child(body, test_support::As::unprivileged_user);
}

// The attributes made writable for everyone after ms, as the udev rule
// would late; in a process of its own, since a thread would be lost to the
// user's process forked beside it. Wait for it with waitpid.
pid_t late_rule(const LedTree &tree, int ms, const std::vector<const char *> &attributes) {
    const pid_t rule = ::fork();
    if (rule == 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
        for (const char *attribute : attributes) {
            ::chmod(tree.path("mmc0::", attribute).c_str(), 0666);
        }
        std::_Exit(0);
    }
    return rule;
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
    // call has ended the trigger when it fails. Only the delay files are
    // tried again: brightness, allowed a moment later, is refused at once.
    ::chmod(tree_.path("mmc0::", "trigger").c_str(), 0666);
    const pid_t rule = late_rule(tree_, 500, {"brightness"});
    EXPECT_TRUE(as_unprivileged_user([id] {
        const LightEffect white = test_support::steady(0xFFFFFF);
        EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_PERMISSION_DENIED);
    }));
    ::waitpid(rule, nullptr, 0);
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
// anew, and the pattern trigger pattern and repeat, owned by root with mode
// 0644, and the udev rule gives them the group only on the change event that
// follows, after the trigger write returned.
TEST_F(LedProcesses, BlinkingAndFadingWaitForTheRuleToReachTheTriggersFiles) {
    struct Case {
        LightEffect effect;
        std::vector<const char *> made;  // by the trigger, in the order written
        test_support::Files changes;
    };
    const std::vector<Case> cases = {
        {test_support::blinking(0xFFFFFF, 200, 800),
         {"delay_on", "delay_off"},
         {{"mmc0::/brightness", "255"},
          {"mmc0::/trigger", "timer"},
          {"mmc0::/delay_on", "200"},
          {"mmc0::/delay_off", "800"}}},
        {test_support::breathing(0x808080, 200, 800),
         {"pattern", "repeat"},
         {{"mmc0::/brightness", "128"},
          {"mmc0::/trigger", "pattern"},
          {"mmc0::/pattern", "0 200 128 800"},
          {"mmc0::/repeat", "-1"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.made.front());
        const LedTree tree;
        const std::uint32_t id = test_support::listed_id("mmc0::");
        for (const char *attribute : {"brightness", "trigger"}) {
            ::chmod(tree.path("mmc0::", attribute).c_str(), 0666);  // the rule's group
        }
        for (const char *attribute : c.made) {
            tree.set("mmc0::", attribute, "500\n");
            ::chmod(tree.path("mmc0::", attribute).c_str(), 0444);
        }
        mark();
        // Later than a short window of retries would wait, and each file
        // later than the one before, so that each is waited for.
        std::vector<pid_t> rules;
        for (std::size_t i = 0; i < c.made.size(); ++i) {
            rules.push_back(late_rule(tree, 500 + 300 * static_cast<int>(i), {c.made[i]}));
        }
        EXPECT_TRUE(as_unprivileged_user(
            [id, &c] { EXPECT_EQ(turn_on_light(id, &c.effect), LIGHT_SERVICE_OK); }));
        for (const pid_t rule : rules) {
            ::waitpid(rule, nullptr, 0);
        }
        expect_files(c.changes);
    }
}

// Refused for good, a delay file is tried for a while and then answers 5,
// once the level and the timer are set.
TEST_F(LedProcesses, ADelayFileRefusedForGoodIsPermissionDenied) {
    const std::uint32_t id = test_support::listed_id("mmc0::");
    for (const char *attribute : {"brightness", "trigger"}) {
        ::chmod(tree_.path("mmc0::", attribute).c_str(), 0666);
    }
    for (const char *attribute : {"delay_on", "delay_off"}) {
        tree_.set("mmc0::", attribute, "500\n");
        ::chmod(tree_.path("mmc0::", attribute).c_str(), 0444);
    }
    mark();
    EXPECT_TRUE(as_unprivileged_user([id] {
        const LightEffect blink = test_support::blinking(0xFFFFFF, 200, 800);
        EXPECT_EQ(turn_on_light(id, &blink), LIGHT_SERVICE_PERMISSION_DENIED);
    }));
    expect_files({{"mmc0::/brightness", "255"}, {"mmc0::/trigger", "timer"}});
}

// A group's parts are written one after another: where the green part's
// brightness is refused, the red part is switched, the green part's blink
// ended, and the blue part untouched, though it may be written.
TEST_F(LedProcesses, AGroupRefusedPartWayKeepsTheWritesBefore) {
    tree_.add_trios();
    tree_.set("thingm0:green:led0", "trigger", "none [timer] heartbeat\n");
    const std::uint32_t id = test_support::listed_id("thingm0:rgb:led0");
    for (const char *attribute : {"thingm0:red:led0/brightness", "thingm0:green:led0/trigger",
                                  "thingm0:blue:led0/brightness"}) {
        ::chmod((LedTree::root() + "/devices/" + attribute).c_str(), 0666);
    }
    mark();
    EXPECT_TRUE(as_unprivileged_user([id] {
        const LightEffect orange = test_support::steady(0xFF8800);
        EXPECT_EQ(turn_on_light(id, &orange), LIGHT_SERVICE_PERMISSION_DENIED);
    }));
    expect_files({{"thingm0:red:led0/brightness", "255"}, {"thingm0:green:led0/trigger", "none"}});
}

// Unreadable, or readable but not searchable, for its owner too.
TEST_F(LedProcesses, AFolderTheUserMayNotReadOrSearchIsPermissionDenied) {
    const std::uint32_t id = test_support::listed_id("ACT");
    for (const mode_t mode : {0300, 0644}) {
        SCOPED_TRACE(mode);
        ::chmod(tree_.leds().c_str(), mode);
        EXPECT_TRUE(as_unprivileged_user([id] {
            nivlo_stand_in::reset({});
            EXPECT_EQ(list_lights().status, LIGHT_SERVICE_PERMISSION_DENIED);
            EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_PERMISSION_DENIED);
            EXPECT_EQ(nivlo_stand_in::lines(),
                      (std::vector{test_support::failure_line("get_info failed, ret = 5"),
                                   test_support::failure_line("turn_off_light failed, ret = 5")}));
        }));
        ::chmod(tree_.leds().c_str(), 0755);
    }
    expect_unchanged();
}

// A relative folder is the one it named when the process first called,
// whatever the working directory is later.
TEST_F(LedProcesses, ARelativeFolderStaysWhereItWasFirstRead) {
    const std::string elsewhere = LedTree::root() + "/elsewhere";
    std::filesystem::create_directories(elsewhere + "/leds");
    EXPECT_TRUE(test_support::in_child([elsewhere] {
        ASSERT_EQ(::chdir(LedTree::root().c_str()), 0);
        ::setenv("LIGHT_SERVICE_LEDS", "leds", 1);
        EXPECT_EQ(library_calls({"list", "cd", elsewhere, "list"}),
                  standard_list() + standard_list());
    }));
    std::filesystem::remove_all(elsewhere);
}

// A relative folder read where the working directory has gone cannot be
// made absolute, and is refused rather than read against whichever
// directory is current later.
TEST_F(LedProcesses, ARelativeFolderWhoseWorkingDirectoryIsGoneIsAnIoError) {
    const std::string gone = LedTree::root() + "/gone";
    std::filesystem::create_directories(gone + "/leds");
    EXPECT_TRUE(test_support::in_child([gone] {
        ASSERT_EQ(::chdir(gone.c_str()), 0);
        std::filesystem::remove_all(gone);
        ::setenv("LIGHT_SERVICE_LEDS", "leds", 1);
        EXPECT_EQ(library_calls({"list", "cd", LedTree::root(), "list"}), "6\n6\n");
    }));
}

// Where the real and the effective user differ, the folder is searched as
// the effective one: here root's real user could search what the effective
// user may only read.
TEST_F(LedProcesses, TheFolderIsSearchedAsTheEffectiveUser) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to run as another effective user";
    }
    ::chmod(tree_.leds().c_str(), 0644);
    EXPECT_TRUE(test_support::in_child([] {
        ASSERT_EQ(::setresuid(0, 65534, 0), 0);
        EXPECT_EQ(list_lights().status, LIGHT_SERVICE_PERMISSION_DENIED);
    }));
    ::chmod(tree_.leds().c_str(), 0755);
    expect_unchanged();
}

// A setuid program, run by a user who points the variable at a folder of
// theirs whose entry leads to a directory only root may reach, and asks for
// the simulated device too: it ignores both variables, and the files stay as
// they were.
TEST_F(LedProcesses, APrivilegedProgramIgnoresTheFolderItIsLent) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "needs root, to make the setuid-root copy of the program";
    }
    std::vector<std::string> command = command_words(LIBRARY_CALLS_COMMAND);
    if (std::find(command.begin(), command.end(), "-E") != command.end()) {
        GTEST_SKIP() << "the emulator hands the program its libraries through LD_LIBRARY_PATH, "
                        "which the loader of a setuid program ignores";
    }
    tree_.add(
        "lent",
        {{"brightness", "1\n"}, {"max_brightness", "1\n"}, {"trigger", "none [heartbeat]\n"}});
    const std::uint32_t id = test_support::listed_id("lent");
    ASSERT_NE(id, 0U);
    ::chmod((LedTree::root() + "/devices/lent").c_str(), 0700);
    mark();
    // The setuid bit goes on what the kernel runs: the emulator, if any.
    const std::string program = LedTree::root() + "/setuid-program";
    std::filesystem::copy_file(on_path(command.front()), program);
    ASSERT_EQ(::chmod(program.c_str(), 04755), 0);
    command.front() = program;
    command.insert(command.end(), {"list", "off", std::to_string(id)});
    // Neither the folder nor the simulated device: the machine's own LEDs,
    // of which none has the id.
    EXPECT_TRUE(as_unprivileged_user([&command] {
        ::setenv("LIGHT_SERVICE_SIMULATED", "1", 1);
        const std::string output = output_of(command);
        EXPECT_EQ(output.find("lent"), std::string::npos) << output;
        EXPECT_EQ(output.find("notification"), std::string::npos) << output;
        EXPECT_TRUE(output.size() >= 3 && output.compare(output.size() - 3, 3, "\n1\n") == 0)
            << output;
    }));
    std::filesystem::remove(program);
    expect_unchanged();
}

std::size_t open_descriptors() {
    const auto folder = std::filesystem::directory_iterator("/proc/self/fd");
    return static_cast<std::size_t>(std::distance(begin(folder), end(folder)));
}

TEST_F(LedProcesses, CallsLeaveNoDescriptorOpen) {
    const std::uint32_t rgb = test_support::listed_id("rgb:status");
    tree_.set("rgb:status", "delay_on", "500\n");
    tree_.set("rgb:status", "delay_off", "500\n");
    const std::size_t before = open_descriptors();
    const LightEffect orange = test_support::steady(0xFF8800);
    const LightEffect blink = test_support::blinking(0xFF8800, 100, 100);
    const LightColorValue blue{0xFF};
    EXPECT_EQ(list_lights().status, LIGHT_SERVICE_OK);
    EXPECT_EQ(turn_on_light(rgb, &blink), LIGHT_SERVICE_OK);
    EXPECT_EQ(turn_on_light(rgb, &orange), LIGHT_SERVICE_OK);
    EXPECT_EQ(turn_on_multi_lights(rgb, &blue, 1), LIGHT_SERVICE_OK);
    EXPECT_EQ(turn_off_light(rgb), LIGHT_SERVICE_OK);
    EXPECT_EQ(turn_off_light(rgb + 1), LIGHT_SERVICE_NO_SUCH_LIGHT);
    tree_.set("rgb:status", "multi_index", "red  green\n");
    EXPECT_EQ(turn_on_light(rgb, &orange), LIGHT_SERVICE_IO_ERROR);
    // An attribute refused once open, for it is no regular file.
    std::filesystem::remove(tree_.path("rgb:status", "trigger"));
    std::filesystem::create_directory(tree_.path("rgb:status", "trigger"));
    EXPECT_EQ(turn_off_light(rgb), LIGHT_SERVICE_IO_ERROR);
    EXPECT_EQ(list_lights().status, LIGHT_SERVICE_OK);
    EXPECT_EQ(open_descriptors(), before);

    // The folder refused once open, for the user may read it but not search it.
    ::chmod(tree_.leds().c_str(), 0644);
    EXPECT_TRUE(as_unprivileged_user([] {
        const std::size_t before_refusal = open_descriptors();
        EXPECT_EQ(list_lights().status, LIGHT_SERVICE_PERMISSION_DENIED);
        EXPECT_EQ(open_descriptors(), before_refusal);
    }));
    ::chmod(tree_.leds().c_str(), 0755);
}

// A program started while a call holds the folder and an attribute open, as
// another thread of the caller may start one, inherits neither.
TEST_F(LedProcesses, AProgramStartedDuringACallInheritsNoDescriptor) {
    if (const std::string why = test_support::HeldAccess::unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::uint32_t rgb = test_support::listed_id("rgb:status");
    std::string inherited;
    {
        const test_support::HeldAccess held(
            tree_.path("rgb:status", "multi_index"), test_support::HeldAccess::Held::read,
            [&inherited] {
                inherited = output_of({"/bin/sh", "-c", "ls -l /proc/$$/fd"});
            });
        const LightEffect orange = test_support::steady(0xFF8800);
        EXPECT_EQ(turn_on_light(rgb, &orange), LIGHT_SERVICE_OK);
        EXPECT_TRUE(held.ran());
    }
    EXPECT_NE(inherited.find(" 0 -> "), std::string::npos) << inherited;  // the listing is there
    EXPECT_EQ(inherited.find(LedTree::root()), std::string::npos) << inherited;
}

}  // namespace
