// get_light_info over the fake LED folder: which entries are lights, their
// order and words, and ids that stay put.
#include <gtest/gtest.h>

#include <filesystem>

#include "led_class/led_fixture.hpp"

namespace {

using test_support::LedClassTest;
using test_support::list_lights;
using test_support::listed_id;

using LedList = LedClassTest;

TEST_F(LedList, ListsEveryLedInByteOrderWithItsWordsAndReadsOnly) {
    // Upper case before lower case, as strcmp orders bytes; the long name cut
    // at 16 bytes; neither the entry without brightness nor the malformed one.
    test_support::expect_listed({
        {"ACT", LIGHT_CAP_BLINK},
        {"input3::capslock", 0},
        {"mmc0::", LIGHT_CAP_BLINK},
        {"rgb:status", LIGHT_CAP_COLOR | LIGHT_CAP_BLINK},
        {"tpacpi::kbd_back", LIGHT_CAP_BLINK},
    });
    expect_unchanged();
}

TEST_F(LedList, ColourNeedsRedGreenAndBlueAndBlinkNeedsTheTimer) {
    tree_.add("white:flash", {{"brightness", "0\n"},
                              {"max_brightness", "15\n"},
                              {"multi_index", "white amber\n"}});  // and no trigger at all
    tree_.add("kbd:rgb", {{"brightness", "0\n"},
                          {"max_brightness", "255\n"},
                          {"multi_index", "red green blue\n"},
                          {"trigger", "[none] heartbeat\n"}});
    for (const OrvLightInfoOfC &record : list_lights().records) {
        if (test_support::record_name(record) == "white:flash") {
            EXPECT_EQ(record.second_value, 0U);
        } else if (test_support::record_name(record) == "kbd:rgb") {
            EXPECT_EQ(record.second_value, std::uint32_t{LIGHT_CAP_COLOR});
        }
    }
    EXPECT_NE(listed_id("white:flash"), 0U);
    EXPECT_NE(listed_id("kbd:rgb"), 0U);
}

// A machine with many triggers lists more than a page of them; the list is
// read whole up to 64 KiB, and refused beyond.
TEST_F(LedList, TriggerListsAreReadWholeUpTo64KiB) {
    std::string many = "none";
    while (many.size() < 10000) {
        many += " phy0-tx phy1-rx kbd-shiftlock";
    }
    std::string too_many = many;
    while (too_many.size() <= 64 * 1024) {
        too_many += " phy0-tx phy1-rx kbd-shiftlock";
    }
    const std::uint32_t id = listed_id("mmc0::");
    const LightEffect blink = test_support::blinking(0xFFFFFF, 10, 10);
    for (const char *delay : {"delay_on", "delay_off"}) {
        tree_.set("mmc0::", delay, "500\n");
    }

    tree_.set("mmc0::", "trigger", many + " [timer] \n");  // as older kernels end it
    EXPECT_EQ(list_lights().records[2].second_value, std::uint32_t{LIGHT_CAP_BLINK});
    EXPECT_EQ(turn_on_light(id, &blink), LIGHT_SERVICE_OK);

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
    for (const char *bad : {"", "0\n", "-1\n", " 25\n", "25\n\n", "4294967296\n", "0x19\n"}) {
        tree_.set("broken", "max_brightness", bad);
        EXPECT_EQ(listed_id("broken"), 0U) << bad;
        EXPECT_EQ(turn_off_light(broken), LIGHT_SERVICE_NO_SUCH_LIGHT) << bad;
    }
    EXPECT_EQ(tree_.read("broken", "brightness"), "0\n");
}

TEST_F(LedList, AFolderThatCannotBeReadFailsWithALine) {
    std::filesystem::rename(tree_.leds(), tree_.leds() + ".gone");
    const auto listing = list_lights();
    std::filesystem::rename(tree_.leds() + ".gone", tree_.leds());

    EXPECT_EQ(listing.status, LIGHT_SERVICE_IO_ERROR);
    expect_failure_line("get_info failed, ret = ", LIGHT_SERVICE_IO_ERROR);
}

}  // namespace
