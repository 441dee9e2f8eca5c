// get_light_info over the fake LED folder: which entries are lights, their
// order and words, and ids that stay put.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "led_class/led_fixture.hpp"

namespace {

using test_support::LedClassTest;
using test_support::LedTree;
using test_support::list_lights;
using test_support::listed_id;

using LedList = LedClassTest;

TEST_F(LedList, ListsEveryLedInByteOrderWithItsWordsAndReadsOnly) {
    // Upper case before lower case, as strcmp orders bytes; the long name cut
    // at 16 bytes and marked so, one of 16 bytes not; neither the entry
    // without brightness nor the malformed one.
    test_support::expect_listed({
        {"ACT", LIGHT_CAP_BLINK},
        {"input3::capslock", 0},
        {"mmc0::", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE},
        {"rgb:status", LIGHT_CAP_COLOR | LIGHT_CAP_BLINK},
        {"tpacpi::kbd_back", LIGHT_CAP_BLINK | LIGHT_CAP_NAME_CUT},
    });
    expect_unchanged();
}

TEST_F(LedList, ColourNeedsRedGreenAndBlueBlinkTheTimerAndFadingThePattern) {
    tree_.add("white:flash", {{"brightness", "0\n"},
                              {"max_brightness", "15\n"},
                              {"multi_index", "white amber\n"}});  // and no trigger at all
    tree_.add("kbd:rgb", {{"brightness", "0\n"},
                          {"max_brightness", "255\n"},
                          {"multi_index", "red green blue\n"},
                          {"trigger", "[none] heartbeat\n"}});
    // Lists one space or one empty word too many, and a pair without blue.
    tree_.add("spaced", {{"brightness", "0\n"},
                         {"max_brightness", "255\n"},
                         {"multi_index", "red green blue  \n"},
                         {"trigger", "[none]  timer\n"}});
    tree_.add("red-green",
              {{"brightness", "0\n"}, {"max_brightness", "255\n"}, {"multi_index", "red green\n"}});
    // More parts than a number's 32 bytes would hold.
    tree_.add("many:parts", {{"brightness", "0\n"},
                             {"max_brightness", "255\n"},
                             {"multi_index", "violet yellow green white amber blue red\n"}});
    // The pattern trigger active, and a name that only begins like it.
    tree_.add("fading", {{"brightness", "0\n"},
                         {"max_brightness", "255\n"},
                         {"trigger", "none timer-x [pattern]\n"}});
    tree_.add("patterned", {{"brightness", "0\n"},
                            {"max_brightness", "255\n"},
                            {"trigger", "[none] patterns hw_pattern\n"}});
    const std::map<std::string, std::uint32_t> expected = {
        {"white:flash", 0}, {"kbd:rgb", LIGHT_CAP_COLOR},    {"spaced", 0},
        {"red-green", 0},   {"many:parts", LIGHT_CAP_COLOR}, {"fading", LIGHT_CAP_BREATHE},
        {"patterned", 0}};
    std::map<std::string, std::uint32_t> listed;
    for (const OrvLightInfoOfC &record : list_lights().records) {
        if (expected.count(test_support::record_name(record)) == 1) {
            listed[test_support::record_name(record)] = record.second_value;
        }
    }
    EXPECT_EQ(listed, expected);
}

// A machine with many triggers lists more than a page of them, which sysfs
// gives a page per read; the list is read whole up to 64 KiB, and refused
// beyond.
TEST_F(LedList, TriggerListsAreReadWholeUpTo64KiB) {
    call_faults_cap_reads("/trigger", 4096);
    std::string many = "none";
    while (many.size() < 10000) {
        many += " phy0-tx phy1-rx kbd-shiftlock";
    }
    std::string too_many = many;
    while (too_many.size() <= 64 * 1024) {
        too_many += " phy0-tx phy1-rx kbd-shiftlock";
    }
    std::string exactly = many + " timer ";  // 64 KiB with its newline
    exactly.append(64 * 1024 - 1 - exactly.size(), 'x');
    exactly.push_back('\n');
    const std::uint32_t id = listed_id("mmc0::");
    const LightEffect blink = test_support::blinking(0xFFFFFF, 10, 10);
    for (const char *delay : {"delay_on", "delay_off"}) {
        tree_.set("mmc0::", delay, "500\n");
    }

    tree_.set("mmc0::", "trigger", many + " [timer] \n");  // as older kernels end it
    EXPECT_EQ(list_lights().records[2].second_value, std::uint32_t{LIGHT_CAP_BLINK});
    EXPECT_EQ(turn_on_light(id, &blink), LIGHT_SERVICE_OK);

    tree_.set("mmc0::", "trigger", exactly);
    ASSERT_EQ(exactly.size(), std::size_t{64 * 1024});
    EXPECT_EQ(list_lights().records[2].second_value, std::uint32_t{LIGHT_CAP_BLINK});

    tree_.set("mmc0::", "trigger", too_many + " timer\n");
    EXPECT_EQ(list_lights().records[2].second_value, 0U);
    mark();
    EXPECT_EQ(turn_on_light(id, &blink), LIGHT_SERVICE_IO_ERROR);
    expect_unchanged();
}

TEST_F(LedList, IdsStayWhenOtherLedsComeAndGo) {
    const std::uint32_t act = listed_id("ACT");
    const std::uint32_t rgb = listed_id("rgb:status");
    const std::uint32_t mmc = listed_id("mmc0::");

    tree_.add("usb-kbd::numlock", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    EXPECT_EQ(listed_id("ACT"), act);
    EXPECT_EQ(listed_id("rgb:status"), rgb);

    tree_.remove("mmc0::");
    EXPECT_EQ(listed_id("ACT"), act);
    EXPECT_EQ(listed_id("rgb:status"), rgb);
    EXPECT_EQ(listed_id("mmc0::"), 0U);

    // The removed LED's id names nothing now, and nothing is written.
    mark();
    EXPECT_EQ(turn_off_light(mmc), LIGHT_SERVICE_NO_SUCH_LIGHT);
    const LightEffect white = test_support::steady(0xFFFFFF);
    EXPECT_EQ(turn_on_light(mmc, &white), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_unchanged();

    // Back under the same name, the same id.
    tree_.add("mmc0::", {{"brightness", "0\n"}, {"max_brightness", "255\n"}});
    EXPECT_EQ(listed_id("mmc0::"), mmc);
}

// These two names have the same 32-bit id: neither may be switched by it.
TEST_F(LedList, TwoLedsSharingAnIdAreNeitherListedNorSwitched) {
    tree_.add("led266132", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    const std::uint32_t alone = listed_id("led266132");
    ASSERT_NE(alone, 0U);

    tree_.add("led1032000", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    EXPECT_EQ(listed_id("led266132"), 0U);
    EXPECT_EQ(listed_id("led1032000"), 0U);
    EXPECT_EQ(list_lights().records.size(), 5U);  // the others stay
    mark();
    EXPECT_EQ(turn_off_light(alone), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_unchanged();

    tree_.remove("led1032000");
    EXPECT_EQ(listed_id("led266132"), alone);
}

TEST_F(LedList, LedsLeftOutAnswerLikeAnyUnknownId) {
    // The ids those entries would have, had they been listed, from a tree
    // where they are well-formed LEDs.
    tree_.set("broken", "max_brightness", "25\n");
    const std::uint32_t broken = listed_id("broken");
    ASSERT_NE(broken, 0U);
    tree_.set("broken", "max_brightness", "25x\n");
    mark();
    for (const char *bad : {"", "0\n", "-1\n", "+25\n", " 25\n", "25\n\n", "4294967296\n",
                            "4294967297\n", "0x19\n"}) {
        tree_.set("broken", "max_brightness", bad);
        EXPECT_EQ(listed_id("broken"), 0U) << bad;
        EXPECT_EQ(turn_off_light(broken), LIGHT_SERVICE_NO_SUCH_LIGHT) << bad;
    }
    EXPECT_EQ(tree_.read("broken", "brightness"), "0\n");
}

// Upper case before lower case, and a byte above 0x7f after every ASCII
// byte, as strcmp orders them; and the id of such a name, its FNV-1a hash
// over the bytes taken as unsigned.
TEST_F(LedList, NamesAreInUnsignedByteOrderAndHashedAsUnsignedBytes) {
    const test_support::Attributes led = {{"brightness", "0\n"}, {"max_brightness", "1\n"}};
    for (const char *name : {"input0::numlock", "caf\xC3\xA9", "cafe", "PWR"}) {
        tree_.add(name, led);
    }
    std::vector<std::string> names;
    for (const OrvLightInfoOfC &record : list_lights().records) {
        names.push_back(test_support::record_name(record));
    }
    const std::vector<std::string> expected = {"ACT",
                                               "PWR",
                                               "cafe",
                                               "caf\xC3\xA9",
                                               "input0::numlock",
                                               "input3::capslock",
                                               "mmc0::",
                                               "rgb:status",
                                               "tpacpi::kbd_back"};
    EXPECT_EQ(names, expected);
    EXPECT_EQ(listed_id("caf\xC3\xA9"), 0xA82B5049U);
}

TEST_F(LedList, ValuesAtTheirLimitsAreListed) {
    tree_.add("widest", {{"brightness", "0\n"}, {"max_brightness", "4294967295\n"}});
    tree_.add("padded", {{"brightness", "0\n"}, {"max_brightness", std::string(30, '0') + "7\n"}});
    EXPECT_NE(listed_id("widest"), 0U);
    EXPECT_NE(listed_id("padded"), 0U);  // 32 bytes, the most a number may take
}

// Changing the variable once the process has called changes nothing.
TEST_F(LedList, TheFolderIsReadOncePerProcess) {
    const std::uint32_t act = listed_id("ACT");
    ::setenv("LIGHT_SERVICE_LEDS", (LedTree::root() + "/elsewhere").c_str(), 1);
    const auto listing = list_lights();
    ::setenv("LIGHT_SERVICE_LEDS", tree_.leds().c_str(), 1);
    EXPECT_EQ(listing.status, LIGHT_SERVICE_OK);
    EXPECT_EQ(listing.records.size(), 5U);
    EXPECT_EQ(listed_id("ACT"), act);
}

// A machine without any LED has no folder at all.
TEST_F(LedList, AnAbsentFolderHasNoLeds) {
    const std::uint32_t act = listed_id("ACT");
    std::filesystem::rename(tree_.leds(), tree_.leds() + ".gone");
    const auto listing = list_lights();
    const std::int32_t off = turn_off_light(act);
    const auto lines = nivlo_stand_in::lines();
    std::filesystem::rename(tree_.leds() + ".gone", tree_.leds());

    EXPECT_EQ(listing.status, LIGHT_SERVICE_OK);
    EXPECT_TRUE(listing.records.empty());
    EXPECT_EQ(off, LIGHT_SERVICE_NO_SUCH_LIGHT);
    EXPECT_EQ(lines, std::vector{test_support::failure_line("turn_off_light failed, ret = 1")});
}

TEST_F(LedList, AFolderThatIsNoDirectoryFailsWithALine) {
    std::filesystem::rename(tree_.leds(), tree_.leds() + ".gone");
    std::ofstream(tree_.leds()) << "not a folder\n";
    const auto listing = list_lights();
    std::filesystem::remove(tree_.leds());
    std::filesystem::rename(tree_.leds() + ".gone", tree_.leds());

    EXPECT_EQ(listing.status, LIGHT_SERVICE_IO_ERROR);
    expect_failure_line("get_info failed, ret = ", LIGHT_SERVICE_IO_ERROR);
}

}  // namespace
