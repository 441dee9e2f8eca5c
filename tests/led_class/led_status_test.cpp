// What the LED class service answers when a call cannot be done: arguments
// refused before anything is written, and LEDs whose files fail, each with
// the library's failure line.
#include <sys/resource.h>

#include <cerrno>
#include <csignal>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <vector>

#include "led_class/led_fixture.hpp"
#include "support/child_process.hpp"
#include "support/held_access.hpp"

namespace {

using test_support::blinking;
using test_support::breathing;
using test_support::HeldAccess;
using test_support::LedClassTest;
using test_support::LedTree;
using test_support::listed_id;
using test_support::multi;
using test_support::on;
using test_support::steady;
using test_support::unplug;
using test_support::Writes;

using LedStatus = LedClassTest;

// A call that must be turned down on its arguments alone. The call takes the id as a parameter so
// that the loop can pass it either a listed LED's id or one that names nothing.
struct Refused {
    const char *what;
    const char *led;  // nullptr: an id that names no LED
    std::int32_t status;
    const char *prefix;
    std::function<std::int32_t(std::uint32_t)> call;
};

// Each prefix is the failure line up to its number, and the status is handed to
// expect_failure_line beside it. Steady, blinking and breathing effects share kOn, since they all
// go through turn_on_light.
constexpr const char *kOn = "turn_on_light failed, ret = ";
constexpr const char *kMulti = "turn_on_multi_lights failed, ret = ";
constexpr const char *kOff = "turn_off_light failed, ret = ";

// Every LED with a trigger has one active, which a refused call leaves on.
TEST_F(LedStatus, RefusedArgumentsWriteNothing) {
    // Blinking and breathing on this LED must be refused because it has no trigger at all. On
    // input3::capslock and ACT a trigger file is there, but without the trigger the effect needs.
    tree_.add("gpio-led", {{"brightness", "0\n"}, {"max_brightness", "1\n"}});  // no trigger file
    // The word in brackets is the active trigger. The timer is on offer here, so a blink on mmc0::
    // can be refused only for its arguments. Pattern is not on offer, so the breathing cases also
    // show that times and colour are judged before support.
    tree_.set("mmc0::", "trigger", "none mmc0 [timer] heartbeat\n");
    tree_.set("rgb:status", "trigger", "none timer [heartbeat]\n");
    mark();
    // The table pins the order of the checks: id, effect, colour, then what the LED supports. An
    // unknown id with a null effect answers NO_SUCH_LIGHT. Colour 0x01FFFFFF with both times 0
    // answers BAD_EFFECT, although its reserved bits are set too. ACT with 0x01000001 answers
    // BAD_COLOR, although it has no pattern trigger. Colour 0 does not excuse a missing time:
    // blinking(0, 100, 0) is still refused.
    const std::vector<Refused> cases = {
        {"unknown id, turn_on", nullptr, LIGHT_SERVICE_NO_SUCH_LIGHT, kOn, on(steady(0xFFFFFF))},
        {"unknown id, multi", nullptr, LIGHT_SERVICE_NO_SUCH_LIGHT, kMulti, multi({{0xFF}})},
        {"unknown id, off", nullptr, LIGHT_SERVICE_NO_SUCH_LIGHT, kOff, turn_off_light},
        {"unknown id, null effect", nullptr, LIGHT_SERVICE_NO_SUCH_LIGHT, kOn,
         [](std::uint32_t id) { return turn_on_light(id, nullptr); }},
        {"not an LED", "not-an-led", LIGHT_SERVICE_NO_SUCH_LIGHT, kOff, turn_off_light},
        {"null effect", "mmc0::", LIGHT_SERVICE_BAD_EFFECT, kOn,
         [](std::uint32_t id) { return turn_on_light(id, nullptr); }},
        {"unknown mode", "mmc0::", LIGHT_SERVICE_BAD_EFFECT, kOn, on({{0xFFFFFF}, 7, 100, 100})},
        {"blink without on time", "mmc0::", LIGHT_SERVICE_BAD_EFFECT, kOn,
         on(blinking(0xFFFFFF, 0, 100))},
        {"blink without off time", "rgb:status", LIGHT_SERVICE_BAD_EFFECT, kOn,
         on(blinking(0, 100, 0))},
        {"reserved bits, steady", "mmc0::", LIGHT_SERVICE_BAD_COLOR, kOn, on(steady(0x01000000))},
        {"reserved bits, blink", "mmc0::", LIGHT_SERVICE_BAD_COLOR, kOn,
         on(blinking(0xFF000000, 1, 1))},
        {"reserved bits, multi", "rgb:status", LIGHT_SERVICE_BAD_COLOR, kMulti,
         multi({{0x80000000}})},
        {"no colour", "rgb:status", LIGHT_SERVICE_BAD_COLOR, kMulti, multi({})},
        {"more colours than zones", "rgb:status", LIGHT_SERVICE_BAD_COLOR, kMulti,
         multi({{0xFF}, {0xFF00}})},
        {"blink without timer", "input3::capslock", LIGHT_SERVICE_UNSUPPORTED, kOn,
         on(blinking(0xFFFFFF, 100, 100))},
        {"blink without trigger", "gpio-led", LIGHT_SERVICE_UNSUPPORTED, kOn,
         on(blinking(0xFFFFFF, 100, 100))},
        // A fade is checked as a blink is, in the same order.
        {"breathe without on time", "mmc0::", LIGHT_SERVICE_BAD_EFFECT, kOn,
         on(breathing(0xFFFFFF, 0, 100))},
        {"breathe without off time, colour 0", "mmc0::", LIGHT_SERVICE_BAD_EFFECT, kOn,
         on(breathing(0, 100, 0))},
        {"breathe without times, reserved bits", "mmc0::", LIGHT_SERVICE_BAD_EFFECT, kOn,
         on(breathing(0x01FFFFFF, 0, 0))},
        {"reserved bits, breathe", "mmc0::", LIGHT_SERVICE_BAD_COLOR, kOn,
         on(breathing(0xFF000000, 1, 1))},
        {"reserved bits, breathe without pattern", "ACT", LIGHT_SERVICE_BAD_COLOR, kOn,
         on(breathing(0x01000001, 1, 1))},
        {"breathe with the timer but no pattern", "ACT", LIGHT_SERVICE_UNSUPPORTED, kOn,
         on(breathing(0xFFFFFF, 100, 100))},
        {"breathe without trigger", "gpio-led", LIGHT_SERVICE_UNSUPPORTED, kOn,
         on(breathing(0xFFFFFF, 100, 100))},
    };
    // One past a real id. The cases that use it hold only as long as no listed LED has that
    // number.
    const std::uint32_t unknown = listed_id("ACT") + 1;
    for (const Refused &c : cases) {
        SCOPED_TRACE(c.what);
        // Reset before each call, so that the failure line checked below comes from this case and
        // not from an earlier one.
        nivlo_stand_in::reset({});
        EXPECT_EQ(c.call(c.led == nullptr ? unknown : listed_id(c.led)), c.status);
        expect_failure_line(c.prefix, c.status);
    }
    // Checked once after the loop against the mark set before it, so a stray write in one of the
    // cases fails the test.
    expect_unchanged();
}

// An LED's files failing: the status, the line, and what is left written.
TEST_F(LedStatus, FailingFilesAnswerIoError) {
    // An LED whose files are damaged before the call. The id stays valid, so the answer must come
    // from the files and not from the lookup.
    struct Failing {
        const char *what;
        std::function<void(const LedTree &)> spoil;
        const char *led;
        const char *prefix;
        std::function<std::int32_t(std::uint32_t)> call;
        // What the failed call may leave behind, by LED and attribute. Empty means that the
        // failure was met before the first write.
        test_support::Files changes;
    };
    // rgb:status has four parts, so its lists need four entries with one space between them:
    // "green  blue red white" has an empty name, and "255 255 255" is one number short. A trigger
    // list with two bracketed words, or with a bracket left open, is refused as well. The two
    // cases that spoil nothing fail late, because setting a trigger in the fake tree makes no
    // delay or pattern files. Level 0x7F is 127 of 255, and it stays written along with the
    // trigger.
    const std::vector<Failing> cases = {
        {"multi_intensity missing",
         [](const LedTree &t) { std::filesystem::remove(t.path("rgb:status", "multi_intensity")); },
         "rgb:status",
         kOn,
         on(steady(0xFF)),
         {}},
        {"multi_index malformed",
         [](const LedTree &t) { t.set("rgb:status", "multi_index", "green  blue red white\n"); },
         "rgb:status",
         kMulti,
         multi({{0xFF}}),
         {}},
        {"multi_max_intensity of too few parts",
         [](const LedTree &t) { t.set("rgb:status", "multi_max_intensity", "255 255 255\n"); },
         "rgb:status",
         kOn,
         on(steady(0xFF)),
         {}},
        {"multi_max_intensity with an empty number",
         [](const LedTree &t) { t.set("rgb:status", "multi_max_intensity", "100 50  255\n"); },
         "rgb:status",
         kOn,
         on(steady(0xFF)),
         {}},
        {"multi_max_intensity of more parts",
         [](const LedTree &t) {
             // Five numbers for four parts: a surplus is refused just as a shortage is.
             t.set("rgb:status", "multi_max_intensity", "255 255 255 255 255\n");
         },
         "rgb:status",
         kOn,
         on(steady(0xFF)),
         {}},
        {"trigger malformed, blinking",
         [](const LedTree &t) { t.set("mmc0::", "trigger", "none [mmc0] [timer]\n"); },
         "mmc0::",
         kOn,
         on(blinking(0xFF, 1, 1)),
         {}},
        {"trigger malformed, turn_off",
         [](const LedTree &t) { t.set("ACT", "trigger", "none [mmc0 timer\n"); },
         "ACT",
         kOff,
         turn_off_light,
         {}},
        // The level is set and the timer started before the delays fail.
        {"no delay_on once the timer is set",
         [](const LedTree &) {},
         "mmc0::",
         kOn,
         on(blinking(0x7F, 1, 1)),
         {{"mmc0::/brightness", "127"}, {"mmc0::/trigger", "timer"}}},
        {"no pattern once the pattern trigger is set",
         [](const LedTree &) {},
         "mmc0::",
         kOn,
         on(breathing(0x7F, 1, 1)),
         {{"mmc0::/brightness", "127"}, {"mmc0::/trigger", "pattern"}}},
        // An attribute that is a link is not followed, nor its target written.
        {"trigger a link",
         [](const LedTree &t) {
             // The ordinary file has to go first, as a link cannot be created over an existing
             // path.
             std::filesystem::remove(t.path("ACT", "trigger"));
             // The link points at a file that exists and has text in it, so the expected error
             // cannot come from a dangling link.
             std::filesystem::create_symlink(LedTree::root() + "/outside",
                                             t.path("ACT", "trigger"));
         },
         "ACT",
         kOff,
         turn_off_light,
         {}},
        {"trigger a directory",
         [](const LedTree &t) {
             // Removed first, since a directory cannot be made where a file already stands.
             std::filesystem::remove(t.path("ACT", "trigger"));
             std::filesystem::create_directory(t.path("ACT", "trigger"));
         },
         "ACT",
         kOff,
         turn_off_light,
         {}},
    };
    for (const Failing &c : cases) {
        SCOPED_TRACE(c.what);
        // A tree for each case, so that what one case spoils does not reach the next.
        const LedTree tree;
        // The temporary stream closes at the end of this statement, so the text is on disk before
        // the call. It is written before mark() and so belongs to the starting state.
        std::ofstream(LedTree::root() + "/outside") << "kept\n";
        c.spoil(tree);
        const std::uint32_t id = listed_id(c.led);
        // Marked after the spoiling, so that the damage itself does not count as a change made by
        // the call.
        mark();
        nivlo_stand_in::reset({});
        EXPECT_EQ(c.call(id), LIGHT_SERVICE_IO_ERROR);
        expect_failure_line(c.prefix, LIGHT_SERVICE_IO_ERROR);
        expect_files(c.changes);
    }
}

// Calls of the C library failing as the kernel may fail them, which the fake
// tree cannot: an interrupted call is made again, each error answers its
// status, and what was written before it stays.
TEST_F(LedStatus, EachFailingCallAnswersItsStatus) {
    // A failure to inject into one kind of C library call. The fields are passed to
    // call_faults_fail in this order.
    struct Fault {
        call_faults_call call;
        const char *suffix;  // of the path opened, read or written
        int error;
        // How many matching calls fail before they go through again. With 3, as for the delay
        // files, the fourth attempt succeeds.
        int times = 1;
        // A plain function pointer, so a lambda given here cannot capture. The unplug cases name
        // their LED inside the lambda for that reason.
        void (*before)() = nullptr;  // as the call fails
    };
    struct Failing {
        const char *what;
        Fault fault;
        const char *led;
        bool blinks;  // blinks the LED, or turns it off
        std::int32_t status;
        Writes writes;
    };
    // ACT starts with a trigger active, so "none" comes before the level. The interrupted cases
    // expect exactly these two writes: a repeated call must not show up as an extra one.
    const Writes act_off = {{"ACT/trigger", "none"}, {"ACT/brightness", "0"}};
    // mmc0:: starts with no trigger active, so nothing has to be ended before the level.
    const Writes mmc_blink = {{"mmc0::/brightness", "255"},
                              {"mmc0::/trigger", "timer"},
                              {"mmc0::/delay_on", "100"},
                              {"mmc0::/delay_off", "200"}};
    // ENODEV alone does not decide the status. With the LED still there it is an I/O error; with
    // the LED gone it is NO_SUCH_LIGHT if nothing was written, and an I/O error once "none" has
    // reached the trigger. Permission errors differ by file: the delay files are tried again,
    // while brightness is given up at the first refusal.
    const std::vector<Failing> cases = {
        {"the folder's open interrupted",
         {CALL_FAULTS_OPEN, "/leds", EINTR},
         "ACT",
         false,
         LIGHT_SERVICE_OK,
         act_off},
        {"max_brightness's open interrupted",
         {CALL_FAULTS_OPEN, "ACT/max_brightness", EINTR},
         "ACT",
         false,
         LIGHT_SERVICE_OK,
         act_off},
        {"trigger's open interrupted",
         {CALL_FAULTS_OPEN, "ACT/trigger", EINTR},
         "ACT",
         false,
         LIGHT_SERVICE_OK,
         act_off},
        {"trigger's read interrupted",
         {CALL_FAULTS_READ, "/ACT/trigger", EINTR},
         "ACT",
         false,
         LIGHT_SERVICE_OK,
         act_off},
        {"trigger's write interrupted",
         {CALL_FAULTS_WRITE, "/ACT/trigger", EINTR},
         "ACT",
         false,
         LIGHT_SERVICE_OK,
         act_off},
        {"the folder refused with EPERM",
         {CALL_FAULTS_OPEN, "/leds", EPERM},
         "ACT",
         false,
         LIGHT_SERVICE_PERMISSION_DENIED,
         {}},
        {"an attribute refused with EPERM",
         {CALL_FAULTS_OPEN, "ACT/trigger", EPERM},
         "ACT",
         false,
         LIGHT_SERVICE_PERMISSION_DENIED,
         {}},
        {"ENODEV from an LED still there",
         {CALL_FAULTS_READ, "/ACT/trigger", ENODEV},
         "ACT",
         false,
         LIGHT_SERVICE_IO_ERROR,
         {}},
        {"ENODEV reading from an LED gone",
         {CALL_FAULTS_READ, "/ACT/trigger", ENODEV, 1, [] { unplug("ACT"); }},
         "ACT",
         false,
         LIGHT_SERVICE_NO_SUCH_LIGHT,
         {}},
        {"an LED gone at its first write",
         {CALL_FAULTS_OPEN, "mmc0::/brightness", ENODEV, 1, [] { unplug("mmc0::"); }},
         "mmc0::",
         false,
         LIGHT_SERVICE_NO_SUCH_LIGHT,
         {}},
        {"an LED gone at its second write",
         {CALL_FAULTS_OPEN, "ACT/brightness", ENODEV, 1, [] { unplug("ACT"); }},
         "ACT",
         false,
         LIGHT_SERVICE_IO_ERROR,
         {{"ACT/trigger", "none"}}},
        // The kernel makes the delay files anew as the timer is set, and the
        // rule gives them their group a moment later: refused with EACCES or
        // EPERM until then.
        {"delay_on refused with EPERM a while",
         {CALL_FAULTS_OPEN, "mmc0::/delay_on", EPERM, 3},
         "mmc0::",
         true,
         LIGHT_SERVICE_OK,
         mmc_blink},
        {"delay_off refused with EACCES a while",
         {CALL_FAULTS_OPEN, "mmc0::/delay_off", EACCES, 3},
         "mmc0::",
         true,
         LIGHT_SERVICE_OK,
         mmc_blink},
        {"brightness refused with EPERM once is not tried again",
         {CALL_FAULTS_OPEN, "mmc0::/brightness", EPERM},
         "mmc0::",
         true,
         LIGHT_SERVICE_PERMISSION_DENIED,
         {}},
    };
    // The two times differ, so delays written to the wrong files would be noticed.
    const LightEffect blink = blinking(0xFFFFFF, 100, 200);
    for (const Failing &c : cases) {
        SCOPED_TRACE(c.what);
        const LedTree tree;
        // Both delay files must exist beforehand, because setting the timer in the fake tree does
        // not make them. Their 500 differs from the 100 and 200 the blink writes.
        tree.set("mmc0::", "delay_on", "500\n");
        tree.set("mmc0::", "delay_off", "500\n");
        // Looked up before the fault is armed, so that the listing's own opens and reads cannot
        // use it up.
        const std::uint32_t id = listed_id(c.led);
        mark();
        nivlo_stand_in::reset({});
        call_faults_fail(c.fault.call, c.fault.suffix, c.fault.error, c.fault.times,
                         c.fault.before);
        EXPECT_EQ(c.blinks ? turn_on_light(id, &blink) : turn_off_light(id), c.status);
        // A call that succeeds after retries must leave no line at all, not even about the failed
        // attempts.
        if (c.status == LIGHT_SERVICE_OK) {
            EXPECT_TRUE(nivlo_stand_in::lines().empty());
        } else {
            expect_failure_line(c.blinks ? kOn : kOff, c.status);
        }
        expect_writes(c.writes);
    }
}

// The LED's directory goes, its entry's link left dangling, while a call
// reads multi_index: nothing has been written, so the LED is gone.
TEST_F(LedStatus, AnLedThatGoesMidCallIsNoSuchLight) {
    // The hold may not be available where the test runs. The reason then comes back as text and
    // the test is skipped rather than failed.
    if (const std::string why = HeldAccess::unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    // Looked up before the hold is set, while the LED is still whole.
    const std::uint32_t id = listed_id("rgb:status");
    const HeldAccess held(tree_.path("rgb:status", "multi_index"), HeldAccess::Held::open, [] {
        std::filesystem::remove_all(LedTree::root() + "/devices/rgb:status");
    });
    const LightEffect red = steady(0xFF0000);
    EXPECT_EQ(turn_on_light(id, &red), LIGHT_SERVICE_NO_SUCH_LIGHT);
    // Shows that the removal really happened during the call, so the status above cannot have
    // another cause.
    EXPECT_TRUE(held.ran());
    expect_failure_line(kOn, LIGHT_SERVICE_NO_SUCH_LIGHT);
}

// The LED goes once trigger and multi_intensity are written: the call has
// written, so it does not answer 1, which would say it wrote nothing.
TEST_F(LedStatus, AnLedThatGoesBetweenTwoWritesIsAnIoError) {
    if (const std::string why = HeldAccess::unavailable(); !why.empty()) {
        GTEST_SKIP() << why;
    }
    const std::uint32_t id = listed_id("rgb:status");
    // A steady colour on this LED writes multi_intensity and then brightness, so an LED that goes
    // at the first of them leaves the second to fail.
    const HeldAccess held(tree_.path("rgb:status", "multi_intensity"), HeldAccess::Held::open,
                          [this] { tree_.remove("rgb:status"); });
    const LightEffect red = steady(0xFF0000);
    EXPECT_EQ(turn_on_light(id, &red), LIGHT_SERVICE_IO_ERROR);
    EXPECT_TRUE(held.ran());
    expect_failure_line(kOn, LIGHT_SERVICE_IO_ERROR);
}

// A write the kernel takes only in part, here cut short by a file size
// limit of 2 bytes, is a failure: "none" became "no".
TEST_F(LedStatus, AShortWriteIsAnIoError) {
    const std::uint32_t id = listed_id("ACT");
    // The size limit and the signal setting apply to a whole process, and an unprivileged process
    // cannot raise a lowered hard limit again. In a child they end with it, while the files it
    // wrote remain for the parent to check.
    EXPECT_TRUE(test_support::in_child([id] {
        // Writing past the limit raises SIGXFSZ, which kills the process by default. With it
        // ignored, the write call returns and the service can answer.
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit two_bytes{2, 2};
        // A failed assertion returns from the lambda, so the call is not made without the limit in
        // place.
        ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &two_bytes), 0);
        EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_IO_ERROR);
    }));
    // brightness is not in the list: the call stopped at the short write and did not go on to the
    // level.
    expect_files({{"ACT/trigger", "no"}});
}

}  // namespace
