// lightctl's commands, run in-process against the scripted simulated device:
// what each command line prints, its exit status, and which light the library
// was asked to switch.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "light_ffi.h"
#include "light_service_control.hpp"
#include "lightctl/run_lightctl.hpp"
#include "nivlo_control.hpp"

namespace {

using lightctl_test::Outcome;
using lightctl_test::run;
using simulated_light_service::Operation;
using simulated_light_service::received;

class LightctlTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The host light service reads it once, at the first call; lightctl
        // reads it for its messages.
        ::setenv("LIGHT_SERVICE_SIMULATED", "1", 1);
        simulated_light_service::reset();
        nivlo_stand_in::reset({});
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

TEST_F(LightctlTest, HelpOrVersionAnywhereBeforeTheOptionsEndCallsNothing) {
    const std::string version = "lightctl (light_ffi) " + std::to_string(LIGHT_FFI_VERSION_MAJOR) +
                                "." + std::to_string(LIGHT_FFI_VERSION_MINOR) + "." +
                                std::to_string(LIGHT_FFI_VERSION_PATCH) + "\n";
    const std::vector<std::pair<std::vector<std::string>, std::string>> lines = {
        {{"--help"}, "usage"},
        {{"-h"}, "usage"},
        {{"list", "--help"}, "usage"},
        {{"on", "--help"}, "usage"},
        {{"on", "2", "--color", "--help"}, "usage"},
        {{"multi", "3", "ff0000", "--help"}, "usage"},
        {{"off", "-h"}, "usage"},
        {{"frobnicate", "--help"}, "usage"},
        {{"--version"}, "version"},
        {{"off", "2", "--version"}, "version"},
        {{"--version", "--help"}, "version"},
        {{"--help", "--version"}, "usage"},
    };
    for (const auto &[line, asked] : lines) {
        SCOPED_TRACE(line.back() + " after " + line.front());
        const Outcome outcome = run(line);
        EXPECT_EQ(outcome.status, LIGHTCTL_OK);
        if (asked == "usage") {
            EXPECT_EQ(outcome.out.rfind("usage: lightctl list [--json]\n", 0), 0U) << outcome.out;
        } else {
            EXPECT_EQ(outcome.out, version);
        }
        EXPECT_EQ(outcome.err, "");
    }
    EXPECT_EQ(received(Operation::get_info).calls, 0U);
    EXPECT_EQ(switching_calls(), 0U);
}

// Each usage error names what was wrong, ends with the pointer to --help,
// writes nothing on standard output and switches nothing.
TEST_F(LightctlTest, UsageErrorsSayWhatWasWrongAndSwitchNothing) {
    struct Case {
        std::vector<std::string> line;
        std::string message;
    };
    const std::vector<Case> cases = {
        {{}, "no command given"},
        {{"of", "1"}, "unknown command: 'of'"},
        {{"--colour"}, "unknown command: '--colour'"},
        {{"on"}, "on needs a light"},
        {{"on", "2", "--color"}, "--color needs RRGGBB"},
        {{"on", "2", "--blink", "100"}, "--blink needs ON_MS OFF_MS in milliseconds"},
        {{"on", "2", "--breathe"}, "--breathe needs ON_MS OFF_MS in milliseconds"},
        {{"on", "2", "--color", "ff0000", "--color", "00ff00"}, "--color may be given only once"},
        {{"on", "2", "--blink", "100", "100", "--blink", "200", "200"},
         "--blink may be given only once"},
        {{"on", "2", "--breathe", "100", "100", "--breathe", "200", "200"},
         "--breathe may be given only once"},
        {{"on", "2", "--blink", "100", "100", "--breathe", "200", "200"},
         "--blink and --breathe exclude each other"},
        {{"on", "2", "--breathe", "100", "100", "--blink", "200", "200"},
         "--blink and --breathe exclude each other"},
        {{"on", "2", "--colour", "ff0000"}, "unknown option: '--colour'"},
        {{"on", "--color", "ff0000"},
         "on needs a light before its options, or after --: '--color'"},
        {{"on", "--color", "ff0000", "2"}, "on needs a light before its options"},
        {{"on", "--color", "ff0000", "--"}, "on needs a light after --"},
        {{"on", "--", "2", "3"}, "on takes one light; another was given: '3'"},
        {{"on", "2", "3"}, "on takes one light; another was given: '3'"},
        {{"on", "2", "--", "3"}, "on takes one light; another was given: '3'"},
        {{"on", "2", "--", "-3"}, "on takes one light; another was given: '-3'"},
        {{"on", "--", "2", "--color"}, "on takes one light; another was given: '--color'"},
        {{"off", "4294967296"}, "light id out of range: '4294967296'"},
        {{"off", ""}, "a light is an id or a name, not an empty argument"},
        {{"off"}, "off needs a light"},
        {{"off", "--"}, "off needs a light"},
        {{"off", "1", "2"}, "off takes one light; another was given: '2'"},
        {{"off", "--", "1", "-2"}, "off takes one light; another was given: '-2'"},
        {{"off", "--force", "1"}, "unknown option: '--force'"},
        {{"multi", "notification"}, "multi needs a light and at least one colour"},
        {{"multi", "--all", "3", "ff0000"}, "unknown option: '--all'"},
        {{"multi", "notification", "red"}, "not a colour RRGGBB: 'red'"},
        {{"list", "--jsn"}, "list takes only --json: '--jsn'"},
        {{"list", "--json", "--json"}, "list takes only --json"},
        // What was typed comes back as names are shown, terminal escapes
        // among it.
        {{"of\x1B]0;owned\x07"}, "unknown command: 'of\\x1B]0;owned\\x07'"},
        {{"multi", "2", "a\\b\xC3\xA9"}, "not a colour RRGGBB: 'a\\\\b\\xC3\\xA9'"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.message);
        const Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
        EXPECT_EQ(outcome.err.rfind("lightctl: " + c.message, 0), 0U) << outcome.err;
        EXPECT_EQ(outcome.err.substr(outcome.err.find('\n') + 1), "Try 'lightctl --help'.\n")
            << outcome.err;
        EXPECT_EQ(outcome.out, "");
    }
    EXPECT_EQ(switching_calls(), 0U);
}

// The texts the options take, as the manual page has them: decimal digits
// only for a time or an id, exactly six hex digits of either case for a
// colour. Anything else is a usage error, or for a light a name.
TEST_F(LightctlTest, ArgumentTextsAreTakenAsTheManualPageSays) {
    struct Case {
        std::vector<std::string> words;  // after "on 2"
        int status;
        std::uint32_t rgb;  // of the record passed on
    };
    const std::vector<Case> cases = {
        {{"--color", "FFFFFF"}, LIGHTCTL_OK, 0xFFFFFF},
        {{"--color", "aBcDeF"}, LIGHTCTL_OK, 0xABCDEF},
        {{"--color", "000000"}, LIGHTCTL_OK, 0},
        {{"--color", "ffffff0"}, LIGHTCTL_USAGE, 0},
        {{"--color", "fffff"}, LIGHTCTL_USAGE, 0},
        {{"--color", "#ff000"}, LIGHTCTL_USAGE, 0},
        {{"--color", "0xff00"}, LIGHTCTL_USAGE, 0},
        {{"--color", "gg0000"}, LIGHTCTL_USAGE, 0},
        {{"--blink", "100", "100"}, LIGHTCTL_OK, 0xFFFFFF},
        {{"--blink", "4294967295", "1"}, LIGHTCTL_OK, 0xFFFFFF},
        {{"--blink", "4294967296", "1"}, LIGHTCTL_USAGE, 0},
        {{"--blink", "+100", "100"}, LIGHTCTL_USAGE, 0},
        {{"--blink", "100ms", "100"}, LIGHTCTL_USAGE, 0},
        {{"--blink", "-1", "100"}, LIGHTCTL_USAGE, 0},
        {{"--blink", " 100", "100"}, LIGHTCTL_USAGE, 0},
        {{"--blink", "100", ""}, LIGHTCTL_USAGE, 0},
        {{"--breathe", "0x10", "100"}, LIGHTCTL_USAGE, 0},
    };
    for (const Case &c : cases) {
        std::vector<std::string> line = {"on", "2"};
        line.insert(line.end(), c.words.begin(), c.words.end());
        SCOPED_TRACE(c.words[1]);
        simulated_light_service::reset();
        EXPECT_EQ(run(line).status, c.status);
        EXPECT_EQ(received(Operation::turn_on).calls, c.status == LIGHTCTL_OK ? 1U : 0U);
        if (c.status == LIGHTCTL_OK) {
            EXPECT_EQ(received(Operation::turn_on).record.color.rgb, c.rgb);
        }
    }

    // Digits only are an id, all of 32 bits, written back unsigned; digits
    // and more are a name.
    simulated_light_service::script_lights({{"big", 4000000000U, 0, 1}});
    const Outcome big = run({"off", "4000000000"});
    EXPECT_EQ(big.out, "turn_off_light(4000000000) -> 0 (ok)\n");
    const Outcome highest = run({"off", "4294967295"});
    EXPECT_EQ(received(Operation::turn_off).light_id, 4294967295U);
    EXPECT_EQ(highest.out, "turn_off_light(4294967295) -> 1 (no such light)\n");
    const std::uint64_t listings = received(Operation::get_info).calls;
    EXPECT_EQ(run({"off", "0123abc"}).status, LIGHTCTL_USAGE);
    EXPECT_EQ(received(Operation::get_info).calls, listings + 1);
    EXPECT_EQ(received(Operation::turn_off).calls, 2U);
}

// The record on passes: white and steady unless the options say otherwise.
TEST_F(LightctlTest, OnPassesTheEffectTheOptionsGive) {
    struct Case {
        std::vector<std::string> line;
        LightEffect effect;
    };
    const std::vector<Case> cases = {
        {{"on", "1"}, {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0}},
        {{"on", "2", "--color", "ff8800"}, {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0}},
        {{"on", "2", "--blink", "200", "800"}, {{0xFFFFFF}, LIGHT_EFFECT_BLINK, 200, 800}},
        {{"on", "2", "--breathe", "1000", "2000", "--color", "ff8800"},
         {{0xFF8800}, LIGHT_EFFECT_BREATHE, 1000, 2000}},
        {{"on", "--breathe", "5", "6", "--", "2"}, {{0xFFFFFF}, LIGHT_EFFECT_BREATHE, 5, 6}},
        // A -- with nothing after it ends the options all the same.
        {{"on", "2", "--color", "ff8800", "--"}, {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0}},
        {{"on", "2", "--"}, {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.back());
        simulated_light_service::reset();
        run(c.line);
        const LightEffect &passed = received(Operation::turn_on).record;
        EXPECT_EQ(received(Operation::turn_on).calls, 1U);
        EXPECT_EQ(passed.color.rgb, c.effect.color.rgb);
        EXPECT_EQ(passed.mode, c.effect.mode);
        EXPECT_EQ(passed.on_ms, c.effect.on_ms);
        EXPECT_EQ(passed.off_ms, c.effect.off_ms);
    }

    // multi with one colour is a list of one.
    EXPECT_EQ(run({"multi", "2", "00ff00"}).status, LIGHTCTL_OK);
    EXPECT_EQ(received(Operation::turn_on_multi).colors.size(), 1U);
    EXPECT_EQ(received(Operation::turn_on_multi).colors.at(0).rgb, 0x00FF00U);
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
        {{"off", "--", "power"}, Operation::turn_off, 1, 1},
        {{"multi", "--", "keyboard-backlit", "ff0000"}, Operation::turn_on_multi, 3, 1},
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

// Names that look like options are lights after --, which ends the options:
// --help and -h there ask for nothing.
TEST_F(LightctlTest, AfterTheOptionsEndEveryWordIsALight) {
    simulated_light_service::script_lights({
        {"-h", 5, LIGHT_CAP_COLOR, 3},
        {"--help", 6, 0, 1},
        {"-", 7, LIGHT_CAP_COLOR, 1},
    });
    struct Case {
        std::vector<std::string> line;
        Operation operation;
        std::uint32_t light_id;
    };
    const std::vector<Case> cases = {
        {{"on", "--color", "ff0000", "--", "-h"}, Operation::turn_on, 5},
        {{"on", "--", "--help"}, Operation::turn_on, 6},
        {{"off", "--", "-h"}, Operation::turn_off, 5},
        {{"multi", "--", "-h", "ff0000", "0000ff"}, Operation::turn_on_multi, 5},
        {{"off", "-"}, Operation::turn_off, 7},  // "-" alone is no option
        {{"on", "-", "--color", "ff0000"}, Operation::turn_on, 7},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.back());
        const std::uint64_t before = received(c.operation).calls;
        const Outcome outcome = run(c.line);
        EXPECT_EQ(outcome.status, LIGHTCTL_OK) << outcome.err;
        EXPECT_EQ(received(c.operation).calls, before + 1);
        EXPECT_EQ(received(c.operation).light_id, c.light_id);
    }
    EXPECT_EQ(received(Operation::turn_on).record.color.rgb, 0xFF0000U);
    EXPECT_EQ(run({"off", "-h"}).out.rfind("usage: ", 0), 0U);
}

// A name that names no light is shown the nearest names: those it is a part
// of first, then those a few bytes away, in list order among equals; and how
// many others there are.
TEST_F(LightctlTest, ANameMatchingNoLightShowsTheNearestAndCountsTheOthers) {
    simulated_light_service::script_lights({
        {"ACT", 1, 0, 1},
        {"input3::capslock", 2, 0, 1},
        {"input4::capslock", 3, 0, 1},
        {"input3::numlock", 4, 0, 1},
        {"mmc0::", 5, 0, 1},
        {"phy0-led", 6, 0, 1},
        {"input3::scrollock", 7, LIGHT_CAP_NAME_CUT, 1},
        {"tpacpi::kbd_back", 8, LIGHT_CAP_NAME_CUT, 1},
    });
    const Outcome outcome = run({"off", "capslok"});
    EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
    EXPECT_EQ(outcome.err,
              "lightctl: no light is named 'capslok'; the nearest names, as `lightctl list` "
              "shows them:\n"
              "  2           input3::capslock\n"
              "  3           input4::capslock\n"
              "  7           input3::scrolloc\n"
              "  8           tpacpi::kbd_back\n"
              "  4           input3::numlock\n"
              "  and 3 other lights, which `lightctl list` shows\n"
              "Try 'lightctl --help'.\n");

    // A cut name is as near as the part of the argument it shows: here
    // nearer than a name that holds the argument's end.
    simulated_light_service::script_lights({
        {"i::kbd_bXcklight", 1, 0, 1},
        {"tpacpi::kbd_backlight", 2, LIGHT_CAP_NAME_CUT, 1},
    });
    const Outcome cut = run({"off", "tpacpi::kbd_bXcklight"});
    EXPECT_NE(cut.err.find("shows them:\n  2           tpacpi::kbd_back\n"), std::string::npos)
        << cut.err;

    // The simulated device's four lights are all shown.
    simulated_light_service::reset();
    const Outcome four = run({"off", "rear-camera-light"});
    EXPECT_EQ(four.err,
              "lightctl: no light is named 'rear-camera-light'; the nearest names, as `lightctl "
              "list` shows them:\n"
              "  4           rear-camera-flas\n"
              "  3           keyboard-backlit\n"
              "  2           notification\n"
              "  1           power\n"
              "Try 'lightctl --help'.\n");
    EXPECT_EQ(switching_calls(), 0U);
}

// The argument comes back as names are shown, whichever line names it: a
// terminal's escape sequence typed or pasted reaches it as text.
TEST_F(LightctlTest, ANameMatchingNoLightIsShownEscaped) {
    simulated_light_service::script_lights({
        {"tpacpi::kbd_backlight", 7, LIGHT_CAP_NAME_CUT, 1},
        {"tpacpi::kbd_backlight_2", 9, LIGHT_CAP_NAME_CUT, 1},
    });
    struct Case {
        std::string argument;
        std::string line;  // the first line of standard error
    };
    const std::vector<Case> cases = {
        {"\x1B]0;owned\x07", "no light is named '\\x1B]0;owned\\x07'; the nearest names"},
        {"caf\xC3\xA9\\\x7F", "no light is named 'caf\\xC3\\xA9\\\\\\x7F'; the nearest names"},
        {"tpacpi::kbd_back\x1B[2J", "2 lights are named 'tpacpi::kbd_back\\x1B[2J'; choose one"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome outcome = run({"off", c.argument});
        EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
        EXPECT_EQ(outcome.err.rfind("lightctl: " + c.line, 0), 0U) << outcome.err;
    }
    simulated_light_service::script_lights({});
    EXPECT_EQ(run({"off",
                   "\x9B"
                   "31m"})
                  .err.rfind("lightctl: no light is named '\\x9B31m'\n", 0),
              0U);
    EXPECT_EQ(switching_calls(), 0U);
}

TEST_F(LightctlTest, NamesCutToTheSameSixteenBytesAreAmbiguous) {
    simulated_light_service::script_lights({
        {"tpacpi::kbd_backlight", 7, LIGHT_CAP_NAME_CUT, 1},
        {"input3::capslock", 8, 0, 1},
        {"tpacpi::kbd_backlight_2", 9, LIGHT_CAP_NAME_CUT, 1},
    });
    for (const std::string name : {"tpacpi::kbd_back", "tpacpi::kbd_backlight"}) {
        const Outcome outcome = run({"off", name});
        EXPECT_EQ(outcome.status, LIGHTCTL_USAGE);
        EXPECT_EQ(outcome.err, "lightctl: 2 lights are named '" + name +
                                   "'; choose one by its id:\n"
                                   "  7           tpacpi::kbd_back\n"
                                   "  9           tpacpi::kbd_back\n"
                                   "Try 'lightctl --help'.\n");
    }
    EXPECT_EQ(switching_calls(), 0U);

    run({"off", "input3::capslock"});
    EXPECT_EQ(received(Operation::turn_off).light_id, 8U);
}

// Names as list shows them: a backslash doubled, every byte outside
// printable ASCII as \xHH, a UTF-8 sequence among them, also one the record
// cut in two; each is matched by its shown form alone.
TEST_F(LightctlTest, ANameIsMatchedAsListShowsItEscapesIncluded) {
    std::string eight;  // 16 bytes
    std::string shown_eight;
    for (int i = 0; i < 8; ++i) {
        eight += "\xC3\xA9";
        shown_eight += "\\xC3\\xA9";
    }
    std::string cut = "a";  // cut after the first byte of its last sequence
    cut += eight;
    std::string shown_cut = "a";
    shown_cut += shown_eight.substr(0, shown_eight.size() - 4);
    simulated_light_service::script_lights({
        {"a\\b", 5, 0, 1},
        {"a\\\\b", 6, 0, 1},
        {std::string("x\0y", 3), 7, 0, 1},
        {"caf\xC3\xA9", 8, 0, 1},
        {eight, 9, 0, 1},
        {cut, 10, LIGHT_CAP_NAME_CUT, 1},
    });
    const Outcome listing = run({"list"});
    for (const char *shown : {"a\\\\b", "a\\\\\\\\b", "x\\x00y", "caf\\xC3\\xA9"}) {
        EXPECT_NE(listing.out.find(std::string("  ") + shown + "\n"), std::string::npos)
            << shown << listing.out;
    }
    for (const std::string &shown : {shown_eight, shown_cut}) {
        EXPECT_NE(listing.out.find(shown + "\n"), std::string::npos) << shown << listing.out;
    }

    const std::vector<std::pair<std::string, std::uint32_t>> names = {
        {"a\\\\b", 5},
        {"a\\\\\\\\b", 6},
        {"x\\x00y", 7},
        {"caf\\xC3\\xA9", 8},
        {shown_eight, 9},
        {shown_cut, 10},
        {shown_cut.substr(0, shown_cut.size() - 4) + "\\xC3\\xA9", 10},  // past the cut
        {"a\\b", 0},  // the raw bytes are not the shown name
        {"caf\xC3\xA9", 0},
        {"a\\\\\\b", 0},
        {"A\\\\B", 0},
    };
    for (const auto &[name, light_id] : names) {
        SCOPED_TRACE(name);
        const std::uint64_t before = received(Operation::turn_off).calls;
        const Outcome outcome = run({"off", name});
        EXPECT_EQ(outcome.status, light_id == 0 ? LIGHTCTL_USAGE : LIGHTCTL_OK) << outcome.err;
        EXPECT_EQ(received(Operation::turn_off).calls, before + (light_id == 0 ? 0 : 1));
        if (light_id != 0) {
            EXPECT_EQ(received(Operation::turn_off).light_id, light_id);
        }
    }
}

// Where the service says it cut a name, an argument naming the light may be
// longer than its 16 bytes, as the kernel spells the name; a name the record
// holds whole, all 16 bytes too, is never matched by a longer argument.
TEST_F(LightctlTest, OnlyANameTheServiceCutIsMatchedByALongerArgument) {
    simulated_light_service::script_lights({
        {"input2:rgb:indicator", 7, LIGHT_CAP_NAME_CUT, 1},
        {"capslock", 8, 0, 1},
        {"a\\bcdefghijklmnopq", 9, LIGHT_CAP_NAME_CUT, 1},  // 16 bytes kept, 17 characters shown
        {"0123456789abcde", 10, 0, 1},                      // 15 bytes: held whole
        {"exactly16bytes!!", 11, 0, 1},
        {"rear-camera-flash-torch", 12, 0, 1},  // cut, but the service does not say so
    });
    struct Case {
        std::string argument;
        std::uint32_t light_id;  // 0: a usage error
    };
    const std::vector<Case> cases = {
        {"input2:rgb:indicator", 7},
        {"input2:rgb:indic", 7},
        {"input2:rgb:indicXYZ", 7},
        {"input2:rgb:indi", 0},
        {"capslock-and-more-besides", 0},
        {"a\\\\bcdefghijklmnopq", 9},
        {"a\\\\bcdefghijklmnX", 0},  // its first 16 characters shown, but not its 16 bytes
        {"0123456789abcdef", 0},
        {"exactly16bytes!!", 11},
        {"exactly16bytes!!-not-this-one", 0},
        {"rear-camera-flas", 12},
        {"rear-camera-flash", 0},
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

// Each status by its words, on standard output after the call; standard
// error says more only after a refusal.
TEST_F(LightctlTest, EachStatusIsShownByItsWords) {
    const std::vector<std::pair<std::int32_t, std::string>> statuses = {
        {0, "ok"},
        {1, "no such light"},
        {2, "unusable effect"},
        {3, "unusable colours"},
        {4, "not supported by this light"},
        {5, "permission denied"},
        {6, "input/output error"},
        {LIGHT_FFI_INVALID_ARGUMENT, "invalid argument"},
        {-7, "unknown status"},
    };
    for (const auto &[status, words] : statuses) {
        SCOPED_TRACE(words);
        simulated_light_service::script_status(Operation::turn_off, status);
        const Outcome outcome = run({"off", "1"});
        EXPECT_EQ(outcome.status, status == 0 ? LIGHTCTL_OK : LIGHTCTL_FAILURE_STATUS);
        EXPECT_EQ(outcome.out,
                  "turn_off_light(1) -> " + std::to_string(status) + " (" + words + ")\n");
        EXPECT_EQ(outcome.err.empty(), status != 5) << outcome.err;
    }
}

// After a refusal the user is told how to get permission, after the status
// line also where both streams reach one file; after any other failure
// nothing more.
TEST_F(LightctlTest, PermissionDeniedTellsWhatToDo) {
    simulated_light_service::script_status(Operation::turn_off, 5);
    const Outcome refused = run({"off", "1"});
    EXPECT_EQ(refused.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(refused.out, "turn_off_light(1) -> 5 (permission denied)\n");
    EXPECT_EQ(refused.err,
              "lightctl: only root may switch this LED, unless you are let in: join the group "
              "leds\n"
              "  that 70-light-service-leds.rules gives the LEDs, or, to switch a single-colour "
              "LED\n"
              "  on steady or off, use the active session on this seat (lightctl(1)).\n");
    EXPECT_EQ(lightctl_test::run_into_one_stream({"off", "1"}), refused.out + refused.err);

    simulated_light_service::script_status(Operation::get_info, 5);
    const Outcome listing = run({"list"});
    EXPECT_EQ(listing.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(listing.out, "get_light_info -> 5 (permission denied)\n");
    EXPECT_EQ(listing.err,
              "lightctl: the LED folder may not be read by this user: list the lights as root.\n");
    EXPECT_EQ(lightctl_test::run_into_one_stream({"list"}), listing.out + listing.err);

    simulated_light_service::script_status(Operation::turn_off, 6);
    const Outcome failed = run({"off", "1"});
    EXPECT_EQ(failed.err, "");

    // The simulated device has no kernel modules to load: a refused blink
    // of a light that cannot blink says nothing more.
    simulated_light_service::reset();
    simulated_light_service::script_lights({{"plain", 1, 0, 1}});
    simulated_light_service::script_status(Operation::turn_on, 4);
    const Outcome blink = run({"on", "1", "--blink", "100", "100"});
    EXPECT_EQ(blink.out, "turn_on_light(1) -> 4 (not supported by this light)\n");
    EXPECT_EQ(blink.err, "");
}

// Refused colours are explained where there were more than the light's
// zones, which the list gives.
TEST_F(LightctlTest, TooManyColoursSayHowManyTheLightTakes) {
    const Outcome five = run({"multi", "3", "ff0000", "00ff00", "0000ff", "ffffff", "000000"});
    EXPECT_EQ(five.status, LIGHTCTL_FAILURE_STATUS);
    EXPECT_EQ(five.out, "turn_on_multi_lights(3) -> 3 (unusable colours)\n");
    EXPECT_EQ(five.err,
              "lightctl: light 3 takes at most 4 colours, one per colour zone; 5 were given\n");
    const Outcome two = run({"multi", "power", "ff0000", "ffffff"});
    EXPECT_EQ(two.err,
              "lightctl: light 1 takes at most 1 colour, one per colour zone; 2 were given\n");
    EXPECT_EQ(lightctl_test::run_into_one_stream({"multi", "power", "ff0000", "ffffff"}),
              "turn_on_multi_lights(1) -> 3 (unusable colours)\n" + two.err);

    // Refused with as many colours as zones, or not refused, nothing is added.
    simulated_light_service::script_status(Operation::turn_on_multi, 3);
    EXPECT_EQ(run({"multi", "3", "ff0000", "00ff00", "0000ff", "ffffff"}).err, "");
    simulated_light_service::script_status(Operation::turn_on_multi, 0);
    EXPECT_EQ(run({"multi", "3", "ff0000", "00ff00", "0000ff", "ffffff", "000000"}).err, "");
}

// The table for people: its columns as wide as their widest entries, ids
// and zones unsigned and left-aligned, what each light can do by its words.
TEST_F(LightctlTest, TheTableShowsEachLightInColumns) {
    simulated_light_service::script_lights({
        {"eight", 12345678, LIGHT_CAP_COLOR, 3},
        {"ten", 4000000000U, LIGHT_CAP_BLINK | LIGHT_CAP_NAME_CUT, 1},
        {"all", 4294967295U, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | 0x100U,
         4294967295U},
        {"breathe", 7, LIGHT_CAP_BREATHE, 0},
        {"none", 1, 0, 1},
    });
    const Outcome outcome = run({"list"});
    EXPECT_EQ(outcome.status, LIGHTCTL_OK);
    EXPECT_EQ(outcome.out,
              "ID          CAPABILITIES         ZONES  NAME\n"
              "12345678    color                3      eight\n"
              "4000000000  blink                1      ten\n"
              "4294967295  color,blink,breathe  4294967295  all\n"
              "7           breathe              0      breathe\n"
              "1           -                    1      none\n");
    EXPECT_EQ(outcome.err, "");
}

TEST_F(LightctlTest, JsonListingIsOneLineInListOrderForAnyNameBytes) {
    simulated_light_service::script_lights({
        {"power", 1, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK, 1},
        {"say \"hi\"", 2, 0, 3},
        {"a\\b\x01\x7f\xC3\xA9", 4000000000U,
         LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | LIGHT_CAP_NAME_CUT | 0x10U | 0x80000000U, 0},
        {"color", 3, LIGHT_CAP_COLOR, 1},
    });
    const Outcome outcome = run({"list", "--json"});
    EXPECT_EQ(outcome.status, LIGHTCTL_OK);
    EXPECT_EQ(outcome.out,
              "[{\"id\": 1, \"name\": \"power\", \"capabilities\": [\"color\", \"blink\"], "
              "\"zones\": 1}, "
              "{\"id\": 2, \"name\": \"say \\\"hi\\\"\", \"capabilities\": [], \"zones\": 3}, "
              "{\"id\": 4000000000, \"name\": \"a\\\\\\\\b\\\\x01\\\\x7F\\\\xC3\\\\xA9\", "
              "\"capabilities\": [\"blink\", \"breathe\", \"name_cut\", 16, 2147483648], "
              "\"zones\": 0}, "
              "{\"id\": 3, \"name\": \"color\", \"capabilities\": [\"color\"], \"zones\": 1}]\n");
    EXPECT_EQ(outcome.err, "");
}

// An empty list is still a list, and says on standard error that it is
// empty; so does a name looked up in it.
TEST_F(LightctlTest, AnEmptyListSaysSo) {
    simulated_light_service::script_lights({});
    const std::string none = "lightctl: the light service lists no lights (the simulated device)\n";
    const Outcome table = run({"list"});
    EXPECT_EQ(table.status, LIGHTCTL_OK);
    EXPECT_EQ(table.out, "ID          CAPABILITIES         ZONES  NAME\n");
    EXPECT_EQ(table.err, none);
    const Outcome json = run({"list", "--json"});
    EXPECT_EQ(json.status, LIGHTCTL_OK);
    EXPECT_EQ(json.out, "[]\n");
    EXPECT_EQ(json.err, none);
    const Outcome named = run({"off", "power"});
    EXPECT_EQ(named.status, LIGHTCTL_USAGE);
    EXPECT_EQ(named.err,
              "lightctl: no light is named 'power'\n" + none + "Try 'lightctl --help'.\n");

    // Over the LED class the line names the folder as the service reads its
    // variables: LIGHT_SERVICE_LEDS, or /sys/class/leds where that is unset
    // or empty. lightctl reads them at each command, while the service here
    // keeps answering as the simulated device it chose at its first call.
    const std::string from = "lightctl: the light service lists no lights (from the LED folder ";
    struct Variables {
        const char *simulated;  // null: unset
        const char *leds;
        std::string err;
    };
    const std::vector<Variables> variables = {
        {nullptr, nullptr, from + "/sys/class/leds)\n"},
        {nullptr, "", from + "/sys/class/leds)\n"},
        {"0", "", from + "/sys/class/leds)\n"},
        {nullptr, "/tmp/leds", from + "/tmp/leds)\n"},
        {"1", "", none},
    };
    for (const Variables &v : variables) {
        SCOPED_TRACE(v.err);
        for (const auto &[name, value] :
             {std::pair{"LIGHT_SERVICE_SIMULATED", v.simulated}, {"LIGHT_SERVICE_LEDS", v.leds}}) {
            if (value != nullptr) {
                ::setenv(name, value, 1);
            } else {
                ::unsetenv(name);
            }
        }
        EXPECT_EQ(run({"list"}).err, v.err);
    }
    ::unsetenv("LIGHT_SERVICE_LEDS");
}

// Output that cannot be written fails the command, which says so; the
// switching call was made all the same.
TEST_F(LightctlTest, OutputThatCannotBeWrittenFailsTheCommand) {
    for (const std::vector<std::string> &line : std::vector<std::vector<std::string>>{
             {"list"}, {"list", "--json"}, {"--help"}, {"--version"}, {"off", "1"}}) {
        SCOPED_TRACE(line.front());
        const Outcome full = lightctl_test::run_with_output_on("/dev/full", line);
        EXPECT_EQ(full.status, LIGHTCTL_FAILURE_STATUS);
        EXPECT_EQ(full.err, "lightctl: cannot write standard output: No space left on device\n");
        const Outcome null = lightctl_test::run_with_output_on("/dev/null", line);
        EXPECT_EQ(null.status, LIGHTCTL_OK);
        EXPECT_EQ(null.err, "");
    }
    EXPECT_EQ(received(Operation::turn_off).calls, 2U);
}

// A write that failed and was followed by writes that went through still
// fails the command: here the first block of a listing longer than the
// stream's buffer.
TEST_F(LightctlTest, AListingWhoseFirstWriteFailedFailsTheCommand) {
    std::vector<OrvLightInfo> many;
    for (std::uint32_t id = 1; id <= 400; ++id) {
        many.push_back({"light-" + std::to_string(id), id, LIGHT_CAP_COLOR, 1});
    }
    simulated_light_service::script_lights(many);
    for (const std::vector<std::string> &line :
         std::vector<std::vector<std::string>>{{"list"}, {"list", "--json"}}) {
        SCOPED_TRACE(line.back());
        lightctl_test::Output output;
        output.failing_writes = 1;
        const Outcome outcome = lightctl_test::run_with_output_through(output, line);
        EXPECT_GT(output.written.size(), 0U);  // what followed the failed write got through
        EXPECT_EQ(outcome.status, LIGHTCTL_FAILURE_STATUS);
        EXPECT_EQ(outcome.err, "lightctl: cannot write standard output\n");
    }
}

// Closing standard output may report what no write did; after a command that
// failed anyway, its own status stands.
TEST_F(LightctlTest, AFailedCloseOfTheOutputFailsTheCommand) {
    struct Case {
        std::vector<std::string> line;
        bool close_fails;
        int status;
        std::string err;
    };
    const std::vector<Case> cases = {
        {{"off", "1"},
         true,
         LIGHTCTL_FAILURE_STATUS,
         "lightctl: cannot write standard output: Input/output error\n"},
        {{"--version"},
         true,
         LIGHTCTL_FAILURE_STATUS,
         "lightctl: cannot write standard output: Input/output error\n"},
        {{"off", "1"}, false, LIGHTCTL_OK, ""},
        {{"off", "9"}, true, LIGHTCTL_FAILURE_STATUS, ""},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.line.back() + (c.close_fails ? ", its close failing" : ""));
        lightctl_test::Output output;
        output.close_fails = c.close_fails;
        const Outcome outcome = lightctl_test::run_with_output_through(output, c.line, true);
        EXPECT_EQ(outcome.status, c.status);
        EXPECT_EQ(outcome.err, c.err);
        EXPECT_FALSE(output.written.empty());
    }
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
