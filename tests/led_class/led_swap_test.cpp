// An entry swapped for another LED's while a call runs, once the call has
// found the light by its name: the call reads and writes only through the
// directory it locked, so it switches one LED whole by that LED's own
// values and leaves the other untouched; an entry that leads to no LED by
// the time the call looks into it answers as a light gone.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "led_class/led_fixture.hpp"

namespace {

namespace fs = std::filesystem;
using test_support::LedClassTest;
using test_support::LedTree;
using test_support::listed_id;
using test_support::Writes;

using LedSwap = LedClassTest;

// The LED the call is made on, and the one its entry is swapped to: another
// level, a trigger active and colour parts, so that any value of the one
// that reaches the other shows.
constexpr const char *kFound = "swap:a";
constexpr const char *kOther = "swap:b";

// Where the hook below points kFound's entry, as the kernel could reuse it
// between two looks; the link is replaced in one rename.
std::string swap_to;  // the hook takes no argument
void swap_entry() {
    const std::string entry = LedTree::leds() + "/" + kFound;
    fs::create_directory_symlink("../devices/" + swap_to, entry + ".new");
    fs::rename(entry + ".new", entry);
}

class Swapped : public LedSwap {
  protected:
    // Both LEDs, afresh, and the files as they are then.
    void add_leds() {
        tree_.add(
            kFound,
            {{"brightness", "0\n"}, {"max_brightness", "255\n"}, {"trigger", "[none] timer\n"}});
        tree_.add(kOther, {{"brightness", "0\n"},
                           {"max_brightness", "1\n"},
                           {"trigger", "none [heartbeat] timer\n"},
                           {"multi_index", "red green blue\n"},
                           {"multi_intensity", "0 0 0\n"}});
        id_ = listed_id(kFound);
        ASSERT_NE(id_, 0U);
        mark();
    }

    // Swaps the entry to `to` just before the call opens the file whose path
    // ends with suffix, the first time it does.
    static void swap_at(const std::string &suffix, const std::string &to) {
        swap_to = to;
        call_faults_fail(CALL_FAULTS_OPEN, suffix.c_str(), 0, 1, swap_entry);
    }

    std::uint32_t id_ = 0;
};

// Swapped as the call opens the entry's directory to lock it, the call
// switches the LED it locked, by that LED's values; swapped at a read or at a
// write after the lock, the LED it found.
TEST_F(Swapped, TheCallSwitchesTheLedItLockedByItsOwnValues) {
    const LightEffect white = test_support::steady(0xFFFFFF);
    const Writes white_found = {{"swap:a/brightness", "255"}};
    const Writes white_other = {{"swap:b/trigger", "none"},
                                {"swap:b/multi_intensity", "1 1 1"},
                                {"swap:b/brightness", "1"}};
    const Writes off_found = {{"swap:a/brightness", "0"}};
    const Writes off_other = {{"swap:b/trigger", "none"}, {"swap:b/brightness", "0"}};
    const std::string directory = "/leds/" + std::string(kFound);
    const struct {
        const char *when;
        std::string suffix;
        bool off;
        const Writes &writes;
    } cases[] = {
        {"at the lock, steady", directory, false, white_other},
        {"at the lock, off", directory, true, off_other},
        {"at the read of trigger, steady", "swap:a/trigger", false, white_found},
        {"at the read of trigger, off", "swap:a/trigger", true, off_found},
        {"at the write of brightness, steady", "swap:a/brightness", false, white_found},
        {"at the write of brightness, off", "swap:a/brightness", true, off_found},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.when);
        add_leds();
        swap_at(c.suffix, kOther);
        EXPECT_EQ(c.off ? turn_off_light(id_) : turn_on_light(id_, &white), LIGHT_SERVICE_OK);
        expect_writes(c.writes);
        EXPECT_EQ(fs::read_symlink(LedTree::leds() + "/" + kFound), "../devices/swap:b");
        call_faults_clear();
        tree_.remove(kFound);
        tree_.remove(kOther);
    }
}

// The entry swapped, as the call locks it, to a directory that holds no LED.
TEST_F(Swapped, AnEntryThatIsNoLedOnceLockedIsALightGone) {
    tree_.add("swap:c", {{"max_brightness", "255\n"}, {"trigger", "[none] timer\n"}});
    add_leds();
    swap_at("/leds/" + std::string(kFound), "swap:c");
    const LightEffect white = test_support::steady(0xFFFFFF);
    EXPECT_EQ(turn_on_light(id_, &white), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_writes({});
    expect_failure_line("turn_on_light failed, ret = ", LIGHT_SERVICE_NO_SUCH_LIGHT);
}

}  // namespace
