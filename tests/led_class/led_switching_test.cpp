// turn_on_light, turn_on_multi_lights and turn_off_light over the fake LED
// folder: what each call writes, in which order, and that nothing else
// changes.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include "led_class/led_fixture.hpp"

namespace {

using test_support::blinking;
using test_support::breathing;
using test_support::LedClassTest;
using test_support::LedTree;
using test_support::listed_id;
using test_support::multi;
using test_support::on;
using test_support::steady;
using test_support::Writes;

using LedSwitching = LedClassTest;

// One call that must succeed and the exact writes it makes. Leaving out the trigger keeps the
// LED's standard one, an empty text takes the file away, and other text replaces its content.
struct Case {
    const char *what;
    const char *led;
    // Takes the id as a parameter because the tree is built anew for each case, and the id is
    // looked up only then.
    std::function<std::int32_t(std::uint32_t)> call;
    // A sequence in which an attribute may come twice: a blink that ends an older trigger writes
    // trigger as "none" and later as "timer".
    Writes writes;  // "NAME/ATTRIBUTE" and its text, in the order written
    // The trigger the LED starts from, when not its standard one; empty for
    // an LED without a trigger.
    const char *trigger = nullptr;
};

// The files the kernel makes as the timer and the pattern trigger are set.
const std::vector<std::pair<const char *, const char *>> kMadeByTriggers = {
    {"delay_on", "500\n"}, {"delay_off", "500\n"}, {"pattern", "\n"}, {"repeat", "-1\n"}};

std::int32_t off(std::uint32_t id) {
    return turn_off_light(id);
}

// Starting texts for an LED already busy with an effect, the active trigger in brackets. Each also
// offers both timer and pattern, so the effect that follows is supported and the writes show only
// how the old one is ended.
constexpr const char *kBlinking = "none mmc0 [timer] heartbeat pattern\n";
constexpr const char *kFading = "none mmc0 timer heartbeat [pattern]\n";
// The same state for rgb:status, whose list has no mmc0 entry.
constexpr const char *kMulticolourFading = "none timer heartbeat [pattern]\n";

// The writes follow one order: "none" if a trigger is active, then multi_intensity on a
// multicolour LED, then brightness, then the new trigger, and its settings last. The settings
// cannot come sooner, because the kernel makes their files as the trigger is set. An LED with no
// active trigger gets no "none", and colour 0 stops after brightness 0.
TEST_F(LedSwitching, EachRuleWritesExactlyItsValuesInOrder) {
    // Levels are the brightest component times max_brightness over 255, rounded up: 0x80 on 100 is
    // 50.2 and gives 51, and 1 on 100 is 0.4 and gives 1, so a colour other than black does not
    // end up dark. In 0x123456 the brightest is 0x56, which is 86 on 255. Orange 0xFF8800 has red
    // 255, green 136 and blue 0, written as "136 0 255 0" in the order green, blue, red, white.
    // The time 4294967295 is the largest 32-bit value and must arrive unchanged.
    const std::vector<Case> cases = {
        // Single colour: the brightest component, scaled up to max_brightness.
        {"any colour lights an on/off LED, its trigger ended first",
         "ACT",
         on(steady(0x000001)),
         {{"ACT/trigger", "none"}, {"ACT/brightness", "1"}}},
        {"white is max_brightness",
         "tpacpi::kbd_backlight",
         on(steady(0xFFFFFF)),
         {{"tpacpi::kbd_backlight/brightness", "100"}}},
        {"128 of 255 on 100 rounds up",
         "tpacpi::kbd_backlight",
         on(steady(0x208020)),
         {{"tpacpi::kbd_backlight/brightness", "51"}}},
        {"1 of 255 on 100 is 1",
         "tpacpi::kbd_backlight",
         on(steady(0x000100)),
         {{"tpacpi::kbd_backlight/brightness", "1"}}},
        {"the level of a colour", "mmc0::", on(steady(0x123456)), {{"mmc0::/brightness", "86"}}},
        {"an LED without a trigger",
         "mmc0::",
         on(steady(0xFFFFFF)),
         {{"mmc0::/brightness", "255"}},
         ""},
        {"steady ends a blink first",
         "mmc0::",
         on(steady(0x800000)),
         {{"mmc0::/trigger", "none"}, {"mmc0::/brightness", "128"}},
         kBlinking},
        // Multicolour: parts in multi_index order, white 0, lightness full.
        {"orange on green blue red white",
         "rgb:status",
         on(steady(0xFF8800)),
         {{"rgb:status/multi_intensity", "136 0 255 0"}, {"rgb:status/brightness", "255"}}},
        {"one colour of turn_on_multi is steady",
         "rgb:status",
         multi({{0x0000FF}}),
         {{"rgb:status/multi_intensity", "0 255 0 0"}, {"rgb:status/brightness", "255"}}},
        {"a multicolour LED's trigger ended first",
         "rgb:status",
         multi({{0x00FF00}}),
         {{"rgb:status/trigger", "none"},
          {"rgb:status/multi_intensity", "255 0 0 0"},
          {"rgb:status/brightness", "255"}},
         "none timer [heartbeat]\n"},
        // Blinking: the level, then the timer and its two delays.
        {"blink on a single-colour LED",
         "mmc0::",
         on(blinking(0xFF8800, 200, 800)),
         {{"mmc0::/brightness", "255"},
          {"mmc0::/trigger", "timer"},
          {"mmc0::/delay_on", "200"},
          {"mmc0::/delay_off", "800"}}},
        {"blink on a multicolour LED",
         "rgb:status",
         on(blinking(0x00FF00, 1, 4294967295U)),
         {{"rgb:status/multi_intensity", "255 0 0 0"},
          {"rgb:status/brightness", "255"},
          {"rgb:status/trigger", "timer"},
          {"rgb:status/delay_on", "1"},
          {"rgb:status/delay_off", "4294967295"}}},
        {"blink ends another trigger before the level",
         "ACT",
         on(blinking(0xFFFFFF, 100, 100)),
         {{"ACT/trigger", "none"},
          {"ACT/brightness", "1"},
          {"ACT/trigger", "timer"},
          {"ACT/delay_on", "100"},
          {"ACT/delay_off", "100"}}},
        {"blink while a blink runs ends it before the level",
         "mmc0::",
         on(blinking(0x404040, 20, 20)),
         {{"mmc0::/trigger", "none"},
          {"mmc0::/brightness", "64"},
          {"mmc0::/trigger", "timer"},
          {"mmc0::/delay_on", "20"},
          {"mmc0::/delay_off", "20"}},
         kBlinking},
        // Fading: the level, then the pattern from 0 up to it over on_ms and
        // back over off_ms, for ever.
        {"breathe on a single-colour LED",
         "mmc0::",
         on(breathing(0x404040, 300, 700)),
         {{"mmc0::/brightness", "64"},
          {"mmc0::/trigger", "pattern"},
          {"mmc0::/pattern", "0 300 64 700"},
          {"mmc0::/repeat", "-1"}}},
        {"breathe while a blink runs ends it before the level",
         "mmc0::",
         on(breathing(0xFFFFFF, 1000, 1000)),
         {{"mmc0::/trigger", "none"},
          {"mmc0::/brightness", "255"},
          {"mmc0::/trigger", "pattern"},
          {"mmc0::/pattern", "0 1000 255 1000"},
          {"mmc0::/repeat", "-1"}},
         kBlinking},
        {"breathe while a fade runs ends it before the level",
         "mmc0::",
         on(breathing(0x000001, 1, 4294967295U)),
         {{"mmc0::/trigger", "none"},
          {"mmc0::/brightness", "1"},
          {"mmc0::/trigger", "pattern"},
          {"mmc0::/pattern", "0 1 1 4294967295"},
          {"mmc0::/repeat", "-1"}},
         kFading},
        // Multicolour: the colour in multi_intensity, which the kernel scales
        // by the fading brightness.
        {"breathe on a multicolour LED ends its fade first",
         "rgb:status",
         on(breathing(0xFF8800, 500, 250)),
         {{"rgb:status/trigger", "none"},
          {"rgb:status/multi_intensity", "136 0 255 0"},
          {"rgb:status/brightness", "255"},
          {"rgb:status/trigger", "pattern"},
          {"rgb:status/pattern", "0 500 255 250"},
          {"rgb:status/repeat", "-1"}},
         kMulticolourFading},
        {"blink after a fade ends it first",
         "mmc0::",
         on(blinking(0xFFFFFF, 100, 100)),
         {{"mmc0::/trigger", "none"},
          {"mmc0::/brightness", "255"},
          {"mmc0::/trigger", "timer"},
          {"mmc0::/delay_on", "100"},
          {"mmc0::/delay_off", "100"}},
         kFading},
        {"steady after a fade ends it first",
         "rgb:status",
         on(steady(0x0000FF)),
         {{"rgb:status/trigger", "none"},
          {"rgb:status/multi_intensity", "0 255 0 0"},
          {"rgb:status/brightness", "255"}},
         kMulticolourFading},
        {"turn_off of a fade",
         "mmc0::",
         off,
         {{"mmc0::/trigger", "none"}, {"mmc0::/brightness", "0"}},
         kFading},
        // Colour 0 is turn_off, whatever the effect, even where blinking is not.
        {"black steady", "rgb:status", on(steady(0)), {{"rgb:status/brightness", "0"}}},
        {"black blinking without a timer",
         "input3::capslock",
         on(blinking(0, 100, 100)),
         {{"input3::capslock/trigger", "none"}, {"input3::capslock/brightness", "0"}}},
        {"black breathing without a pattern",
         "input3::capslock",
         on(breathing(0, 100, 100)),
         {{"input3::capslock/trigger", "none"}, {"input3::capslock/brightness", "0"}}},
        {"black through turn_on_multi",
         "ACT",
         multi({{0}}),
         {{"ACT/trigger", "none"}, {"ACT/brightness", "0"}}},
        {"turn_off",
         "input3::capslock",
         off,
         {{"input3::capslock/trigger", "none"}, {"input3::capslock/brightness", "0"}}},
        {"turn_off with no trigger active", "mmc0::", off, {{"mmc0::/brightness", "0"}}},
        {"turn_off of a blink",
         "mmc0::",
         off,
         {{"mmc0::/trigger", "none"}, {"mmc0::/brightness", "0"}},
         kBlinking},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LedTree tree;  // fresh files for each case
        // Setting a trigger in the fake tree makes no files, so those a blink or a fade writes to
        // are put there first. Cases that do not use them thereby also show that they are left
        // alone. These texts end in a newline while the expected writes have none: repeat starts
        // as "-1\n" and a fade writes "-1".
        for (const auto &[attribute, text] : kMadeByTriggers) {
            tree.set(c.led, attribute, text);
        }
        // The null test has to come first, as the text is read right after it. The empty text is
        // handled apart because setting it would leave an empty trigger file, which is not the
        // same as an LED without one.
        if (c.trigger != nullptr && *c.trigger == '\0') {
            std::filesystem::remove(tree.path(c.led, "trigger"));
        } else if (c.trigger != nullptr) {
            // Puts the LED in the middle of another effect as far as its files show, since the
            // active trigger is read from this text.
            tree.set(c.led, "trigger", c.trigger);
        }
        // Set after the whole preparation, so that only the call's own writes are counted.
        mark();
        EXPECT_EQ(c.call(listed_id(c.led)), LIGHT_SERVICE_OK);
        expect_writes(c.writes);
    }
    // The lines are not reset inside the loop, so this covers the cases together: a successful
    // call reports nothing.
    EXPECT_TRUE(nivlo_stand_in::lines().empty());
}

// Each part is scaled to its own ceiling rather than to max_brightness, while brightness itself
// still goes to its full 255.
TEST_F(LedSwitching, PartCeilingsComeFromMultiMaxIntensity) {
    // The ceilings stand in multi_index order: green 100, blue 50, red 200, white 255.
    tree_.set("rgb:status", "multi_max_intensity", "100 50 200 255\n");
    mark();
    // All three components are 128. Rounded up, 128 of 255 gives 51 on green's 100, 26 on blue's
    // 50 and 101 on red's 200. White stays 0 although its ceiling is 255, since it takes no share
    // of an RGB colour.
    const LightEffect grey = steady(0x808080);
    EXPECT_EQ(turn_on_light(listed_id("rgb:status"), &grey), LIGHT_SERVICE_OK);
    expect_writes(
        {{"rgb:status/multi_intensity", "51 26 101 0"}, {"rgb:status/brightness", "255"}});
}

// Without red, green and blue parts a colour cannot be mixed, so the parts go to their ceilings
// and the colour's level goes into brightness. On an RGB LED it is the other way round: brightness
// is full and the parts carry the colour.
TEST_F(LedSwitching, AMulticolourLedWithoutRgbIsOneColourWithItsPartsFull) {
    // The two ceilings differ, 15 and 7, so a part filled from max_brightness instead of its own
    // ceiling would show.
    tree_.add("white:flash", {{"brightness", "0\n"},
                              {"max_brightness", "15\n"},
                              {"multi_index", "white amber\n"},
                              {"multi_max_intensity", "15 7\n"},
                              {"multi_intensity", "0 0\n"},
                              {"trigger", "[none] timer\n"}});
    mark();
    // The brightest component is 128, and 128 times 15 over 255 is 7.5, rounded up to 8. Which
    // component holds it makes no difference here.
    const LightEffect half = steady(0x800000);
    EXPECT_EQ(turn_on_light(listed_id("white:flash"), &half), LIGHT_SERVICE_OK);
    expect_writes({{"white:flash/multi_intensity", "15 7"}, {"white:flash/brightness", "8"}});
}

// LEDs unlike the standard ones, each added for its case.
TEST_F(LedSwitching, LedsOfTheirOwnKindGetTheirValues) {
    // A case that describes its LED in full. An attribute left out of the list is a file the LED
    // does not have, so no separate trigger field is needed.
    struct OwnCase {
        const char *what;
        test_support::Attributes attributes;  // of the LED "own"
        std::function<std::int32_t(std::uint32_t)> call;
        Writes writes;
    };
    // The widest max_brightness needs care in the scaling: 255 times 4294967295 does not fit in 32
    // bits. Two of the three RGB names are not enough for mixing, so red and green both go to 255.
    // Where multi_max_intensity is absent, max_brightness is the parts' ceiling: 0x88 is 136, and
    // 136 of 255 on 100 is 53.3, written as 54. For the RGB fade, 0x80 gives 51 and 0x44 gives 27,
    // and the pattern peaks at 100. The white and amber fade peaks at 8, the same value as its
    // brightness.
    const std::vector<OwnCase> cases = {
        {"the widest max_brightness, white",
         {{"brightness", "0\n"}, {"max_brightness", "4294967295\n"}},
         on(steady(0xFFFFFF)),
         {{"own/brightness", "4294967295"}}},
        {"red and green without blue: every part at its ceiling",
         {{"brightness", "0\n"},
          {"max_brightness", "255\n"},
          {"multi_index", "red green\n"},
          {"multi_intensity", "0 0\n"}},
         on(steady(0xFF8800)),
         {{"own/multi_intensity", "255 255"}, {"own/brightness", "255"}}},
        {"parts' ceilings default to max_brightness",
         {{"brightness", "0\n"},
          {"max_brightness", "100\n"},
          {"multi_index", "red green blue\n"},
          {"multi_intensity", "0 0 0\n"}},
         on(steady(0xFF8800)),
         {{"own/multi_intensity", "100 54 0"}, {"own/brightness", "100"}}},
        // A fade rises to the brightness a steady call writes: max_brightness
        // beside an RGB colour, the colour's level on parts kept full.
        {"an RGB LED fades to max_brightness",
         {{"brightness", "0\n"},
          {"max_brightness", "100\n"},
          {"multi_index", "red green blue\n"},
          {"multi_intensity", "0 0 0\n"},
          {"trigger", "[none] pattern\n"},
          {"pattern", "\n"},
          {"repeat", "-1\n"}},
         on(breathing(0x804400, 200, 200)),
         {{"own/multi_intensity", "51 27 0"},
          {"own/brightness", "100"},
          {"own/trigger", "pattern"},
          {"own/pattern", "0 200 100 200"},
          {"own/repeat", "-1"}}},
        {"parts without rgb fade to the colour's level",
         {{"brightness", "0\n"},
          {"max_brightness", "15\n"},
          {"multi_index", "white amber\n"},
          {"multi_max_intensity", "15 7\n"},
          {"multi_intensity", "0 0\n"},
          {"trigger", "[none] timer pattern\n"},
          {"pattern", "\n"},
          {"repeat", "-1\n"}},
         on(breathing(0x800000, 100, 400)),
         {{"own/multi_intensity", "15 7"},
          {"own/brightness", "8"},
          {"own/trigger", "pattern"},
          {"own/pattern", "0 100 8 400"},
          {"own/repeat", "-1"}}},
        // No trigger: none to end, and off all the same.
        {"turn_off without trigger",
         {{"brightness", "1\n"}, {"max_brightness", "1\n"}},
         off,
         {{"own/brightness", "0"}}},
        {"colour 0 without trigger",
         {{"brightness", "1\n"}, {"max_brightness", "1\n"}},
         on(steady(0)),
         {{"own/brightness", "0"}}},
    };
    for (const OwnCase &c : cases) {
        SCOPED_TRACE(c.what);
        // A tree for each case, as the LED is called "own" every time. In a shared tree, files
        // from an earlier case, such as a trigger, could remain and change what the next call
        // writes.
        const LedTree tree;
        tree.add("own", c.attributes);
        mark();
        // The id is looked up after the LED is added, since it has to be in the listing by then.
        EXPECT_EQ(c.call(listed_id("own")), LIGHT_SERVICE_OK);
        // The list is exact, so for an LED without a trigger it also shows that the call did not
        // try to end one.
        expect_writes(c.writes);
    }
}

}  // namespace
