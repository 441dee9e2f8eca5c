// lightctl's commands, run in-process against the scripted simulated device:
// what each command line prints, its exit status, and which light the library
// was asked to switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "light_service_control.hpp"
#include "lightctl.h"
#include "nivlo_control.hpp"

namespace {

using simulated_light_service::Operation;
using simulated_light_service::received;

struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
};

class LightctlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        simulated_light_service::reset();
        nivlo_stand_in::reset({});
    }

    static Outcome run(std::vector<std::string> words) {
        words.insert(words.begin(), "lightctl");
        std::vector<char *> argv;
        for (std::string &word : words) {
            argv.push_back(word.data());
        }
        argv.push_back(nullptr);
        Outcome outcome;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        outcome.status = lightctl(static_cast<int>(words.size()), argv.data());
        outcome.err = testing::internal::GetCapturedStderr();
        outcome.out = testing::internal::GetCapturedStdout();
        return outcome;
    }

    static std::uint64_t switching_calls() {
        return received(Operation::turn_on).calls + received(Operation::turn_on_multi).calls +
               received(Operation::turn_off).calls;
    }
};

TEST_F(LightctlTest, AFailedListingNamesTheCallAndItsStatusButNoLight) {
    simulated_light_service::script_status(Operation::get_info, 6);
    const Outcome listing = run({"list"});
    EXPECT_EQ(listing.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(listing.out, "get_light_info -> 6 (input/output error)\n");

    // Looking up a name lists the lights too, and fails the same way.
    const Outcome by_name = run({"off", "power"});
    EXPECT_EQ(by_name.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(by_name.out, "get_light_info -> 6 (input/output error)\n");
    EXPECT_EQ(switching_calls(), 0U);
}

TEST_F(LightctlTest, HelpAnywhereShowsTheUsageAndCallsNothing) {
    const std::vector<std::vector<std::string>> lines = {
        {"--help"},
        {"-h"},
        {"list", "--help"},
        {"on", "--help"},
        {"on", "2", "--color", "--help"},
        {"multi", "3", "ff0000", "--help"},
        {"off", "-h"},
        {"frobnicate", "--help"},
    };
    for (const auto &line : lines) {
        SCOPED_TRACE(line.back() + " after " + line.front());
        const Outcome outcome = run(line);
        EXPECT_EQ(outcome.status, LIGHTCTL_OK);
        EXPECT_EQ(outcome.out.rfind("usage: lightctl list [--json]\n", 0), 0U) << outcome.out;
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(received(Operation::get_info).calls, 0U);
    EXPECT_EQ(switching_calls(), 0U);
}

TEST_F(LightctlTest, UsageErrorsSwitchNothing) {
    struct Case {
        std::vector<std::string> line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{"on", "2", "--color", "ff0000", "--color", "00ff00"}, "--color may be given only once"},
        {{"on", "2", "--blink", "100", "100", "--blink", "200", "200"},
         "--blink may be given only once"},
        {{"on", "--color", "ff0000"}, "on needs a light before its options: '--color'"},
        {{"off", "4294967296"}, "light id out of range: '4294967296'"},
        {{"off", ""}, "not an empty argument"},
        {{"off"}, "off needs exactly one light"},
        {{"multi", "notification"}, "multi needs a light and at least one colour"},
        {{"multi", "notification", "red"}, "not a colour RRGGBB: 'red'"},
        {{"list", "--jsn"}, "list takes only --json: '--jsn'"},
        {{"list", "--json", "--json"}, "list takes only --json"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(switching_calls(), 0U);
}

TEST_F(LightctlTest, EachSwitchingCommandTakesAnIdOrAShownName) {
    struct Case {
        std::vector<std::string> line;
        Operation operation;
        std::uint32_t light_id;
        std::uint64_t listings;  // a name is looked up, an id is not
    };
    const std::vector<Case> cases = {
        {{"off", "power"}, Operation::turn_off, 1, 1},
        {{"on", "notification", "--color", "ff8800"}, Operation::turn_on, 2, 1},
        {{"multi", "keyboard-backlit", "ff0000"}, Operation::turn_on_multi, 3, 1},  // 16 bytes
        {{"off", "rear-camera-flas"}, Operation::turn_off, 4, 1},  // the first 16 of a longer name
        {{"off", "0004"}, Operation::turn_off, 4, 0},
        {{"off", "9"}, Operation::turn_off, 9, 0},  // an id is passed on even when no light has it
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line[1]);
        simulated_light_service::reset();
        run(c.line);
        EXPECT_EQ(received(c.operation).calls, 1U);
        EXPECT_EQ(received(c.operation).light_id, c.light_id);
        EXPECT_EQ(received(Operation::get_info).calls, c.listings);
    }
}

TEST_F(LightctlTest, ANameMatchingNoLightListsEveryLight) {
    const Outcome outcome = run({"off", "rear-camera-light"});
    EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
    EXPECT_NE(outcome.err.find("no light is named 'rear-camera-light'"), std::string::npos);
    for (const char *candidate :
         {"  1           power\n", "  2           notification\n",
          "  3           keyboard-backlit\n", "  4           rear-camera-flas\n"}) {
        EXPECT_NE(outcome.err.find(candidate), std::string::npos) << candidate << outcome.err;
    }
    EXPECT_EQ(switching_calls(), 0U);
}

TEST_F(LightctlTest, NamesCutToTheSameSixteenBytesAreAmbiguous) {
    simulated_light_service::script_lights({
        {"tpacpi::kbd_backlight", 7, 0, 1},
        {"input3::capslock", 8, 0, 1},
        {"tpacpi::kbd_backlight_2", 9, 0, 1},
    });
    for (const std::string name : {"tpacpi::kbd_back", "tpacpi::kbd_backlight"}) {
        const Outcome outcome = run({"off", name});
        EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
        EXPECT_NE(outcome.err.find("2 lights are named '" + name +
                                   "'; choose one by its id:\n"
                                   "  7           tpacpi::kbd_back\n"
                                   "  9           tpacpi::kbd_back\n"),
                  std::string::npos)
            << outcome.err;
    }
    EXPECT_EQ(switching_calls(), 0U);

    run({"off", "input3::capslock"});
    EXPECT_EQ(received(Operation::turn_off).light_id, 8U);
}

TEST_F(LightctlTest, ANameIsMatchedAsListShowsItEscapesIncluded) {
    simulated_light_service::script_lights({
        {"a\\b", 5, 0, 1},
        {std::string("x\0y", 3), 6, 0, 1},
        {"caf\xC3\xA9", 7, 0, 1},
    });
    const Outcome listing = run({"list"});
    for (const char *shown : {"  a\\\\b\n", "  x\\x00y\n", "  caf\\xC3\\xA9\n"}) {
        EXPECT_NE(listing.out.find(shown), std::string::npos) << shown << listing.out;
    }

    const std::vector<std::pair<std::string, std::uint32_t>> names = {
        {"a\\\\b", 5}, {"x\\x00y", 6}, {"caf\\xC3\\xA9", 7}};
    for (const auto &[name, light_id] : names) {
        SCOPED_TRACE(name);
        EXPECT_EQ(run({"off", name}).status, LIGHTCTL_OK);
        EXPECT_EQ(received(Operation::turn_off).light_id, light_id);
    }
    EXPECT_EQ(run({"off", "a\\b"}).status, LIGHTCTL_USAGE);  // the raw bytes are not the shown name
}

// A kernel name longer than the record's 16 bytes is taken as typed: its
// first 16 bytes, as list shows them, name the light. A name that the record
// holds whole is never matched by a longer argument.
TEST_F(LightctlTest, ANameLongerThanSixteenBytesIsMatchedByItsFirstSixteen) {
    simulated_light_service::script_lights({
        {"input2:rgb:indicator", 7, 0, 1},
        {"capslock", 8, 0, 1},
        {"a\\bcdefghijklmnopq", 9, 0, 1},  // cut to 16 bytes, 17 characters as shown
        {"0123456789abcde", 10, 0, 1},     // 15 bytes: held whole
    });
    struct Case {
        std::string argument;
        std::uint32_t light_id;  // 0: a usage error
    };
    const std::vector<Case> cases = {
        {"input2:rgb:indicator", 7}, {"input2:rgb:indic", 7},          {"input2:rgb:indicXYZ", 7},
        {"input2:rgb:indi", 0},      {"capslock-and-more-besides", 0}, {"a\\\\bcdefghijklmnopq", 9},
        {"0123456789abcdef", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.argument);
        const std::uint64_t before = received(Operation::turn_off).calls;
        const Outcome outcome = run({"off", c.argument});
        if (c.light_id == 0) {
            EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
            EXPECT_EQ(received(Operation::turn_off).calls, before);
        } else {
            EXPECT_EQ(outcome.status, LIGHTCTL_OK) << outcome.err;
            EXPECT_EQ(received(Operation::turn_off).calls, before + 1);
            EXPECT_EQ(received(Operation::turn_off).light_id, c.light_id);
        }
    }
}

// After a refusal the user is told how to get permission; after any other
// failure nothing more.
TEST_F(LightctlTest, PermissionDeniedTellsWhatToDo) {
    simulated_light_service::script_status(Operation::turn_off, 5);
    const Outcome refused = run({"off", "1"});
    EXPECT_EQ(refused.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(refused.out, "turn_off_light(1) -> 5 (permission denied)\n");
    for (const char *remedy : {"run it as\n  root", "70-light-service-leds.rules", "group leds"}) {
        EXPECT_NE(refused.err.find(remedy), std::string::npos) << remedy << refused.err;
    }

    simulated_light_service::script_status(Operation::get_info, 5);
    const Outcome listing = run({"list"});
    EXPECT_EQ(listing.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(listing.out, "get_light_info -> 5 (permission denied)\n");
    EXPECT_NE(listing.err.find("list the lights as root"), std::string::npos) << listing.err;

    simulated_light_service::script_status(Operation::turn_off, 6);
    const Outcome failed = run({"off", "1"});
    EXPECT_EQ(failed.err.find("root"), std::string::npos) << failed.err;
}

TEST_F(LightctlTest, JsonListingIsOneLineInListOrderForAnyNameBytes) {
    simulated_light_service::script_lights({
        {"power", 1, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK, 1},
        {"say \"hi\"", 2, 0, 3},
        {"a\\b\x01\x7f\xC3\xA9", 4000000000U, LIGHT_CAP_BLINK | 0x8U | 0x80000000U, 0},
        {"color", 3, LIGHT_CAP_COLOR, 1},
    });
    const Outcome outcome = run({"list", "--json"});
    EXPECT_EQ(outcome.status, LIGHTCTL_OK);
    EXPECT_EQ(outcome.out,
              "[{\"id\": 1, \"name\": \"power\", \"capabilities\": [\"color\", \"blink\"], "
              "\"zones\": 1}, "
              "{\"id\": 2, \"name\": \"say \\\"hi\\\"\", \"capabilities\": [], \"zones\": 3}, "
              "{\"id\": 4000000000, \"name\": \"a\\\\\\\\b\\\\x01\\\\x7F\\\\xC3\\\\xA9\", "
              "\"capabilities\": [\"blink\", 8, 2147483648], \"zones\": 0}, "
              "{\"id\": 3, \"name\": \"color\", \"capabilities\": [\"color\"], \"zones\": 1}]\n");
    EXPECT_EQ(outcome.err, "");

    simulated_light_service::script_lights({});
    EXPECT_EQ(run({"list", "--json"}).out, "[]\n");
}

TEST_F(LightctlTest, AFailedJsonListingWritesNothingOnStandardOutput) {
    simulated_light_service::script_status(Operation::get_info, 6);
    const Outcome outcome = run({"list", "--json"});
    EXPECT_EQ(outcome.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(outcome.out, "");
    EXPECT_NE(outcome.err.find("get_light_info -> 6 (input/output error)\n"), std::string::npos)
        << outcome.err;
}

}  // namespace
