// Groups over the fake LED folder: which trios of red, green and blue LEDs
// are listed as one more light, what switching one leaves in every part's
// files, and groups that come and go with their parts.
#include <gtest/gtest.h>

#include <cerrno>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <vector>

#include "led_class/led_fixture.hpp"
#include "support/held_access.hpp"

namespace {

using test_support::blinking;
using test_support::breathing;
using test_support::Call;
using test_support::Files;
using test_support::LedClassTest;
using test_support::LedTree;
using test_support::list_lights;
using test_support::listed_id;
using test_support::multi;
using test_support::on;
using test_support::steady;
using test_support::unplug;
using test_support::Writes;

// The standard LEDs and the trios.
class LedGroups : public LedClassTest {
  protected:
    void SetUp() override {
        tree_.add_trios();
        LedClassTest::SetUp();
    }
};

constexpr const char *kBlink1 = "thingm0:rgb:led0";
constexpr const char *kLightbar = "0003:054C:05C4.0001:rgb";
const std::vector<std::string> kBlink1Parts = {"thingm0:red:led0", "thingm0:green:led0",
                                               "thingm0:blue:led0"};
const std::vector<std::string> kLightbarParts = {
    "0003:054C:05C4.0001:red", "0003:054C:05C4.0001:green", "0003:054C:05C4.0001:blue"};

// The id of the light listed with colours under the first 16 bytes of name:
// a group's, whose parts may show the same 16 bytes; 0 if none is.
std::uint32_t colour_light_id(const std::string &name) {
    for (const OrvLightInfoOfC &record : list_lights().records) {
        if (test_support::record_name(record) == name.substr(0, sizeof record.name) &&
            (record.second_value & LIGHT_CAP_COLOR) != 0) {
            return record.first_value;
        }
    }
    return 0;
}

// A part's writes for a steady level, where no trigger is active, and for
// blinking or fading at one.
Writes lit(const std::string &part, const char *level) {
    return {{part + "/brightness", level}};
}
Writes blinks(const std::string &part, const char *level, const char *on_ms, const char *off_ms) {
    return {{part + "/brightness", level},
            {part + "/trigger", "timer"},
            {part + "/delay_on", on_ms},
            {part + "/delay_off", off_ms}};
}
Writes fades(const std::string &part, const char *level, const char *pattern) {
    return {{part + "/brightness", level},
            {part + "/trigger", "pattern"},
            {part + "/pattern", pattern},
            {part + "/repeat", "-1"}};
}
Writes joined(std::initializer_list<Writes> parts) {
    Writes all;
    for (const Writes &part : parts) {
        all.insert(all.end(), part.begin(), part.end());
    }
    return all;
}

TEST_F(LedGroups, ListedInByteOrderAmongTheLedsTheyAreMadeOf) {
    // The lightbar's parts and group show the same 16 bytes: the group is the
    // one with colours, after its parts as rgb sorts after red. No group for
    // the status LEDs (rgb:status is an LED's name) nor for pwm (two reds).
    // Every name longer than 16 bytes, a group's too, is marked as cut.
    constexpr std::uint32_t cut = LIGHT_CAP_NAME_CUT;
    test_support::expect_listed({
        {"0003:054C:05C4.0", cut},  // blue, no timer nor pattern
        {"0003:054C:05C4.0", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | cut},  // green
        {"0003:054C:05C4.0", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | cut},  // red
        {"0003:054C:05C4.0", LIGHT_CAP_COLOR | cut},  // the group: one part can neither
        {"ACT", LIGHT_CAP_BLINK},
        {"blue:status", 0},
        {"green:status", 0},
        {"input3::capslock", 0},
        {"mmc0::", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE},
        {"pwm:blue:rgb", 0},
        {"pwm:green:rgb", 0},
        {"pwm:red:rgb", 0},
        {"pwm:rgb:red", 0},
        {"red:status", 0},
        {"rgb:status", LIGHT_CAP_COLOR | LIGHT_CAP_BLINK},
        {"thingm0:blue:led", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | cut},
        {"thingm0:green:le", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | cut},
        {"thingm0:red:led0", LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE},  // 16 bytes, held whole
        {"thingm0:rgb:led0", LIGHT_CAP_COLOR | LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE},
        {"tpacpi::kbd_back", LIGHT_CAP_BLINK | cut},
    });
    expect_unchanged();
}

using LedNaming = LedClassTest;

// LEDs of these names beside the standard ones: the group they make, if any.
TEST_F(LedNaming, TheColourFieldIsTheSecondToLastOrElseTheLast) {
    struct Naming {
        std::vector<std::string> parts;
        const char *group;  // nullptr: none
    };
    const std::vector<Naming> cases = {
        {{"red", "green", "blue"}, "rgb"},                              // one field, the last
        {{"x:red:blue", "x:green:blue", "x:blue:blue"}, "x:rgb:blue"},  // the second-to-last first
        {{"x:blue:red", "x:blue:green", "x:blue:blue"}, nullptr},       // all blue, of three groups
        {{":red:", ":green:", ":blue:"}, ":rgb:"},                      // empty fields
        {{"red:x:y", "green:x:y", "blue:x:y"}, nullptr},                // neither of the last two
        {{"x:Red:y", "x:Green:y", "x:Blue:y"}, nullptr},  // colour names are lower case
        {{"x:red:y", "x:green:y", "z:blue:y"}, nullptr},  // another field differs
        {{"x:red:y", "x:green:y"}, nullptr},              // no blue
        {{":red", ":green", ":blue"}, ":rgb"},            // an empty first field
        {{"red:", "green:", "blue:"}, "rgb:"},            // an empty last field
    };
    for (const Naming &c : cases) {
        SCOPED_TRACE(c.parts.front());
        const LedTree tree;
        for (const std::string &part : c.parts) {
            tree.add(part, {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
        }
        const auto records = list_lights().records;
        EXPECT_EQ(records.size(), 5 + c.parts.size() + (c.group != nullptr ? 1 : 0));
        if (c.group != nullptr) {
            EXPECT_NE(colour_light_id(c.group), 0U);
        }
    }
}

TEST_F(LedGroups, EachPartShowsItsComponentByItsOwnPlanInTurn) {
    struct Case {
        const char *what;
        const char *group;
        const std::vector<std::string> &parts;
        Call call;
        Writes writes;     // "NAME/ATTRIBUTE" and its text, in the order written
        Files start = {};  // "NAME/ATTRIBUTE": contents before the call, where not the trio's
    };
    const auto &b = kBlink1Parts;
    const auto &l = kLightbarParts;
    const std::vector<Case> cases = {
        {"orange: each part its component, a component 0 off", kBlink1, b, on(steady(0xFF8800)),
         joined({lit(b[0], "255"), lit(b[1], "136"), lit(b[2], "0")})},
        {"a component's level rounds up on a part that is on or off only", kLightbar, l,
         on(steady(0x400100)), joined({lit(l[0], "64"), lit(l[1], "1"), lit(l[2], "0")})},
        {"a part's active trigger is ended first, as a lone LED's",
         kBlink1,
         b,
         on(steady(0x00FF00)),
         joined({{{b[0] + "/trigger", "none"}}, lit(b[0], "0"), lit(b[1], "255"), lit(b[2], "0")}),
         {{b[0] + "/trigger", "none [timer] heartbeat\n"}}},
        {"one colour of turn_on_multi is steady", kBlink1, b, multi({{0x0000FF}}),
         joined({lit(b[0], "0"), lit(b[1], "0"), lit(b[2], "255")})},
        {"blinking blinks the parts whose component is not 0", kBlink1, b,
         on(blinking(0xFF0088, 200, 800)),
         joined({blinks(b[0], "255", "200", "800"), lit(b[1], "0"),
                 blinks(b[2], "136", "200", "800")})},
        {"blinking needs the timer only on the parts that blink", kLightbar, l,
         on(blinking(0x800100, 1, 4294967295U)),
         joined({blinks(l[0], "128", "1", "4294967295"), blinks(l[1], "1", "1", "4294967295"),
                 lit(l[2], "0")})},
        {"breathing fades the parts whose component is not 0, each to its own level", kBlink1, b,
         on(breathing(0xFF0088, 400, 600)),
         joined({fades(b[0], "255", "0 400 255 600"), lit(b[1], "0"),
                 fades(b[2], "136", "0 400 136 600")})},
        {"breathing ends a part's fade first, as a lone LED's",
         kBlink1,
         b,
         on(breathing(0x010101, 1, 1)),
         joined({fades(b[0], "1", "0 1 1 1"),
                 {{b[1] + "/trigger", "none"}},
                 fades(b[1], "1", "0 1 1 1"),
                 fades(b[2], "1", "0 1 1 1")}),
         {{b[1] + "/trigger", "none timer heartbeat [pattern]\n"}}},
        {"colour 0 switches every part off", kLightbar, l, on(blinking(0, 100, 100)),
         joined({lit(l[0], "0"), lit(l[1], "0"), lit(l[2], "0")})},
        {"turn_off", kBlink1, b, [](std::uint32_t id) { return turn_off_light(id); },
         joined({lit(b[0], "0"), lit(b[1], "0"), lit(b[2], "0")})},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        const LedTree tree;  // fresh files for each case
        tree.add_trios();
        for (const std::string &part : c.parts) {
            for (const char *delay : {"delay_on", "delay_off"}) {
                tree.set(part, delay, "500\n");
            }
            tree.set(part, "pattern", "\n");
            tree.set(part, "repeat", "-1\n");
        }
        for (const auto &[path, text] : c.start) {
            std::ofstream(LedTree::root() + "/devices/" + path) << text;
        }
        const std::uint32_t id = colour_light_id(c.group);
        mark();
        EXPECT_EQ(c.call(id), LIGHT_SERVICE_OK);
        expect_writes(c.writes);
    }
    EXPECT_TRUE(nivlo_stand_in::lines().empty());
}

// Every part is found, checked and read before the first write: a call that
// fails before it writes has written to no part, the last part's failure
// included.
TEST_F(LedGroups, ACallThatFailsBeforeItsWritesWritesToNoPart) {
    constexpr const char *kOn = "turn_on_light failed, ret = ";
    struct Refused {
        const char *what;
        const char *group;
        Files spoilt;  // "NAME/ATTRIBUTE": contents before the call
        std::int32_t status;
        const char *prefix;
        Call call;
    };
    const std::string blue = kBlink1Parts[2];
    const std::vector<Refused> cases = {
        {"null effect",
         kBlink1,
         {},
         LIGHT_SERVICE_BAD_EFFECT,
         kOn,
         [](std::uint32_t id) { return turn_on_light(id, nullptr); }},
        {"blink without on time",
         kBlink1,
         {},
         LIGHT_SERVICE_BAD_EFFECT,
         kOn,
         on(blinking(0xFF8800, 0, 100))},
        {"reserved bits", kBlink1, {}, LIGHT_SERVICE_BAD_COLOR, kOn, on(steady(0x01000000))},
        {"more colours than zones",
         kBlink1,
         {},
         LIGHT_SERVICE_BAD_COLOR,
         "turn_on_multi_lights failed, ret = ",
         multi({{0xFF}, {0xFF00}})},
        {"blinking the blue part, which has no timer",
         kLightbar,
         {},
         LIGHT_SERVICE_UNSUPPORTED,
         kOn,
         on(blinking(0xFFFFFF, 100, 100))},
        {"fading the blue part, which has no pattern",
         kLightbar,
         {},
         LIGHT_SERVICE_UNSUPPORTED,
         kOn,
         on(breathing(0xFFFFFF, 100, 100))},
        {"breathe without off time",
         kBlink1,
         {},
         LIGHT_SERVICE_BAD_EFFECT,
         kOn,
         on(breathing(0xFF8800, 100, 0))},
        {"the blue part's trigger malformed",
         kBlink1,
         {{blue + "/trigger", "[none] [timer]\n"}},
         LIGHT_SERVICE_IO_ERROR,
         kOn,
         on(blinking(0xFFFFFF, 100, 100))},
        {"the blue part's multi_index malformed",
         kBlink1,
         {{blue + "/multi_index", "red  green\n"}},
         LIGHT_SERVICE_IO_ERROR,
         kOn,
         on(steady(0xFFFFFF))},
    };
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        const LedTree tree;
        tree.add_trios();
        // Each part with a trigger active, which the call leaves on.
        for (const std::string &part : kBlink1Parts) {
            tree.set(part, "trigger", "none timer [heartbeat]\n");
        }
        tree.set(kLightbarParts[0], "trigger", "none [timer]\n");
        tree.set(kLightbarParts[1], "trigger", "none [timer]\n");
        tree.set(kLightbarParts[2], "trigger", "none [heartbeat]\n");  // no timer
        for (const auto &[path, text] : c.spoilt) {
            std::ofstream(LedTree::root() + "/devices/" + path) << text;
        }
        const std::uint32_t id = colour_light_id(c.group);
        mark();
        nivlo_stand_in::reset({});
        EXPECT_EQ(c.call(id), c.status);
        expect_failure_line(c.prefix, c.status);
        expect_unchanged();
    }
}

// Once a part is written, a part that goes answers 6, as an LED gone after
// a write does: the blue part goes as the green part's brightness is opened.
TEST_F(LedGroups, APartGoneAfterAnEarlierPartWasWrittenIsAnIoError) {
    using test_support::HeldAccess;
    if (const std::string why = HeldAccess::unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::uint32_t id = listed_id(kBlink1);
    mark();
    {
        const HeldAccess held(tree_.path(kBlink1Parts[1], "brightness"), HeldAccess::Held::open,
                              [this] { tree_.remove(kBlink1Parts[2]); });
        const LightEffect orange = steady(0xFF8800);
        EXPECT_EQ(turn_on_light(id, &orange), LIGHT_SERVICE_IO_ERROR);
        EXPECT_TRUE(held.ran());
    }
    expect_failure_line("turn_on_light failed, ret = ", LIGHT_SERVICE_IO_ERROR);
    Files expected = before_;
    expected["devices/" + kBlink1Parts[0] + "/brightness"] = "255";
    expected["devices/" + kBlink1Parts[1] + "/brightness"] = "136";
    for (const char *attribute : {"brightness", "max_brightness", "trigger"}) {
        expected.erase("devices/" + kBlink1Parts[2] + "/" + attribute);
    }
    EXPECT_EQ(tree_.snapshot(), expected);
}

// A part whose first write fails: the call stops there and answers as a lone
// LED would, but that a part gone once another was written answers 6.
TEST_F(LedGroups, APartFailingAtItsWriteStopsTheCall) {
    struct Failing {
        const char *what;
        const char *suffix;  // of the attribute whose open fails
        int error;
        void (*before)();  // as it fails
        std::int32_t status;
        Writes writes;
    };
    const Writes red = lit(kBlink1Parts[0], "255");
    const Writes red_green = joined({red, lit(kBlink1Parts[1], "136")});
    const std::vector<Failing> cases = {
        {"the red part gone at its first write",
         "thingm0:red:led0/brightness",
         ENODEV,
         [] { unplug("thingm0:red:led0"); },
         LIGHT_SERVICE_NO_SUCH_LIGHT,
         {}},
        {"the green part gone once the red part was written", "thingm0:green:led0/brightness",
         ENODEV, [] { unplug("thingm0:green:led0"); }, LIGHT_SERVICE_IO_ERROR, red},
        {"the blue part gone once the others were written", "thingm0:blue:led0/brightness", ENODEV,
         [] { unplug("thingm0:blue:led0"); }, LIGHT_SERVICE_IO_ERROR, red_green},
        {"the green part failing", "thingm0:green:led0/brightness", EIO, nullptr,
         LIGHT_SERVICE_IO_ERROR, red},
        {"the green part refused", "thingm0:green:led0/brightness", EACCES, nullptr,
         LIGHT_SERVICE_PERMISSION_DENIED, red},
    };
    for (const Failing &c : cases) {
        SCOPED_TRACE(c.what);
        const LedTree tree;
        tree.add_trios();
        const std::uint32_t id = listed_id(kBlink1);
        mark();
        nivlo_stand_in::reset({});
        call_faults_fail(CALL_FAULTS_OPEN, c.suffix, c.error, 1, c.before);
        const LightEffect colour = steady(0xFF8844);
        EXPECT_EQ(turn_on_light(id, &colour), c.status);
        expect_failure_line("turn_on_light failed, ret = ", c.status);
        expect_writes(c.writes);
    }
}

// Whatever makes the trio no group takes the group and its id away, and
// undone brings both back.
TEST_F(LedGroups, AGroupGoesWithItsPartAndComesBackWithItsId) {
    const std::uint32_t id = listed_id(kBlink1);
    ASSERT_NE(id, 0U);
    const std::string blue = kBlink1Parts[2];
    const auto blue_attributes = test_support::trio_leds().at(blue);
    struct Change {
        const char *what;
        std::function<void(const LedTree &)> make;
        std::function<void(const LedTree &)> undo;
    };
    const std::vector<Change> changes = {
        {"a part unplugged", [&](const LedTree &t) { t.remove(blue); },
         [&](const LedTree &t) { t.add(blue, blue_attributes); }},
        {"a part no LED", [&](const LedTree &t) { t.set(blue, "max_brightness", "0\n"); },
         [&](const LedTree &t) { t.set(blue, "max_brightness", "255\n"); }},
        {"an entry of the group's name",
         [](const LedTree &t) {
             t.add(kBlink1, {{"uevent", "\n"}});
         },
         [](const LedTree &t) { t.remove(kBlink1); }},
    };
    const LightEffect white = steady(0xFFFFFF);
    for (const Change &c : changes) {
        SCOPED_TRACE(c.what);
        c.make(tree_);
        mark();
        EXPECT_EQ(listed_id(kBlink1), 0U);
        EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_NO_SUCH_LIGHT);
        EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_NO_SUCH_LIGHT);
        expect_unchanged();
        EXPECT_NE(listed_id(kBlink1Parts[0]), 0U);  // the other parts stay
        c.undo(tree_);
        EXPECT_EQ(listed_id(kBlink1), id);
    }
}

// rgb:status is the multicolour LED's name and means it alone, until it goes:
// then the status LEDs' group has the name, and the id that went with it.
TEST_F(LedGroups, AnEntryOfTheGroupsNameHoldsTheNameAndItsId) {
    const std::uint32_t id = listed_id("rgb:status");
    mark();
    EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_OK);
    expect_writes(lit("rgb:status", "0"));

    tree_.remove("rgb:status");
    EXPECT_EQ(listed_id("rgb:status"), id);
    EXPECT_EQ(list_lights().records.size(), 20U);  // one gone, one come
    mark();
    const LightEffect violet = steady(0x8000FF);
    EXPECT_EQ(turn_on_light(id, &violet), LIGHT_SERVICE_OK);
    expect_writes(
        joined({lit("red:status", "128"), lit("green:status", "0"), lit("blue:status", "255")}));
}

TEST_F(LedGroups, AColourTwiceMakesNoGroupUntilOneGoes) {
    EXPECT_EQ(listed_id("pwm:rgb:rgb"), 0U);
    tree_.remove("pwm:rgb:red");
    EXPECT_NE(colour_light_id("pwm:rgb:rgb"), 0U);
}

// Names alone make no group of pwm:rgb:rgb, two red parts; with one of them
// no LED, the group is the other's, found and switched by its id.
TEST_F(LedGroups, AColourTwiceWhereOneIsNoLedMakesTheOthersGroup) {
    tree_.set("pwm:rgb:red", "max_brightness", "0\n");
    const std::uint32_t id = colour_light_id("pwm:rgb:rgb");
    ASSERT_NE(id, 0U);
    mark();
    const LightEffect white = steady(0xFFFFFF);
    EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_OK);
    expect_writes(joined(
        {lit("pwm:red:rgb", "255"), lit("pwm:green:rgb", "255"), lit("pwm:blue:rgb", "255")}));
}

// hid:rgb:132789 and hid:rgb:729192 have the same 32-bit id, found by a
// search over names of that form: neither group is listed nor switched by
// it, and the one left when the other goes has it again.
TEST_F(LedGroups, TwoGroupsSharingAnIdAreNeitherListedNorSwitched) {
    const auto add_group = [this](const std::string &number) {
        for (const char *colour : {"red", "green", "blue"}) {
            tree_.add("hid:" + std::string(colour) + ":" + number,
                      {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
        }
    };
    add_group("132789");
    const std::uint32_t shared = listed_id("hid:rgb:132789");
    ASSERT_NE(shared, 0U);
    add_group("729192");
    EXPECT_EQ(listed_id("hid:rgb:132789"), 0U);
    EXPECT_EQ(listed_id("hid:rgb:729192"), 0U);
    EXPECT_NE(listed_id("hid:red:729192"), 0U);  // the parts stay
    mark();
    EXPECT_EQ(turn_off_light(shared), LIGHT_SERVICE_NO_SUCH_LIGHT);
    const LightEffect white = steady(0xFFFFFF);
    EXPECT_EQ(turn_on_light(shared, &white), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_unchanged();

    tree_.remove("hid:blue:132789");
    EXPECT_EQ(listed_id("hid:rgb:729192"), shared);
}

// kbd:rgb:40061797 and led6607 have the same 32-bit id: neither is listed nor
// switched by it, whichever came first.
TEST_F(LedGroups, AGroupAndAnLedSharingAnIdAreNeitherListedNorSwitched) {
    tree_.add("led6607", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    const std::uint32_t shared = listed_id("led6607");
    for (const char *part : {"kbd:red:40061797", "kbd:green:40061797", "kbd:blue:40061797"}) {
        tree_.add(part, {{"brightness", "0\n"}, {"max_brightness", "1\n"}});
    }
    EXPECT_EQ(listed_id("led6607"), 0U);
    EXPECT_EQ(listed_id("kbd:rgb:40061797"), 0U);
    mark();
    EXPECT_EQ(turn_off_light(shared), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_unchanged();

    tree_.remove("led6607");
    EXPECT_EQ(listed_id("kbd:rgb:40061797"), shared);
}

}  // namespace
