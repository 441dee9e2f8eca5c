// lightctl's commands, run in-process over a fake LED folder: what the LED
// class service says about a light reaches the user as lightctl shows it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "lightctl/run_lightctl.hpp"
#include "nivlo_control.hpp"
#include "support/led_tree.hpp"

namespace {

using lightctl_test::Outcome;
using lightctl_test::run;

class LightctlOverLeds : public ::testing::Test {
  protected:
    void SetUp() override {
        // The service reads the variables at the first call, after this; the
        // tree has named its folder.
        ::unsetenv("LIGHT_SERVICE_SIMULATED");
        nivlo_stand_in::reset({});
        tree_.add("exactly16bytes!!", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    }

    test_support::LedTree tree_;
};

// The service marks the names it cut, and only those are matched by a longer
// argument: the kernel's whole name works, and a 16-byte name never names a
// light for an argument that merely starts with it.
TEST_F(LightctlOverLeds, OnlyANameLongerThanTheRecordIsMatchedByALongerArgument) {
    const Outcome json = run({"list", "--json"});
    EXPECT_NE(json.out.find("\"name\": \"tpacpi::kbd_back\", \"capabilities\": [\"blink\", "
                            "\"name_cut\"]"),
              std::string::npos)
        << json.out;
    EXPECT_NE(json.out.find("\"name\": \"exactly16bytes!!\", \"capabilities\": []"),
              std::string::npos)
        << json.out;

    const Outcome longer = run({"on", "exactly16bytes!!-not-this-one"});
    EXPECT_EQ(longer.status, LIGHTCTL_USAGE);
    EXPECT_EQ(tree_.read("exactly16bytes!!", "brightness"), "0\n");

    EXPECT_EQ(run({"on", "exactly16bytes!!"}).status, LIGHTCTL_OK);
    EXPECT_EQ(tree_.read("exactly16bytes!!", "brightness"), "1");
    EXPECT_EQ(run({"on", "tpacpi::kbd_backlight"}).status, LIGHTCTL_OK);
    EXPECT_EQ(tree_.read("tpacpi::kbd_backlight", "brightness"), "100");
}

// A blink or a breathe refused where the LED's triggers lack the one it
// needs says which module of the kernel brings it, after the status line.
TEST_F(LightctlOverLeds, AMissingTriggerNamesItsModule) {
    const std::string timer =
        "lists no timer trigger: load the kernel module ledtrig-timer (as root: modprobe "
        "ledtrig-timer)\n";
    const std::string pattern =
        "lists no pattern trigger: load the kernel module ledtrig-pattern (as root: modprobe "
        "ledtrig-pattern)\n";
    struct Case {
        std::string light;
        std::string effect;
        std::string hint;
    };
    const std::vector<Case> cases = {
        {"input3::capslock", "--blink", timer},
        {"input3::capslock", "--breathe", pattern},
        {"tpacpi::kbd_backlight", "--breathe", pattern},  // it has the timer
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.light + " " + c.effect);
        const Outcome outcome = run({"on", c.light, c.effect, "100", "200"});
        EXPECT_EQ(outcome.status, LIGHTCTL_FAILURE_STATUS);
        const std::string id = outcome.out.substr(14, outcome.out.find(')') - 14);
        EXPECT_EQ(outcome.out, "turn_on_light(" + id + ") -> 4 (not supported by this light)\n");
        EXPECT_EQ(outcome.err, "lightctl: light " + id + " " + c.hint);
        EXPECT_EQ(lightctl_test::run_into_one_stream({"on", c.light, c.effect, "100", "200"}),
                  outcome.out + outcome.err);
    }
}

// A folder without LEDs lists none, and lightctl says which folder it was.
TEST_F(LightctlOverLeds, AnEmptyListNamesTheFolderRead) {
    for (const char *name : {"ACT", "mmc0::", "rgb:status", "input3::capslock",
                             "tpacpi::kbd_backlight", "exactly16bytes!!"}) {
        tree_.remove(name);
    }
    const Outcome listing = run({"list"});
    EXPECT_EQ(listing.status, LIGHTCTL_OK);
    EXPECT_EQ(listing.err, "lightctl: the light service lists no lights (from the LED folder " +
                               test_support::LedTree::leds() + ")\n");
}

}  // namespace
