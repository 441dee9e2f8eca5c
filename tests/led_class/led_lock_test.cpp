// The lock between callers that switch one light: calls made at once, from
// processes or threads, each end in the state one caller's call leaves
// whole; a lock held on an LED's directory, as another tool would hold it,
// delays a call until it is let go, and never longer than the bound.
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "led_class/led_fixture.hpp"
#include "support/child_process.hpp"

namespace {

using test_support::Call;
using test_support::Files;
using test_support::LedClassTest;
using test_support::LedTree;
using test_support::listed_id;
using test_support::on;

constexpr const char *kBlink1 = "thingm0:rgb:led0";
const std::vector<std::string> kBlink1Parts = {"thingm0:red:led0", "thingm0:green:led0",
                                               "thingm0:blue:led0"};

// Callers that each make one call per round, all set off at once by a byte
// on a pipe of their own: each a process of its own, or a thread of this one.
class Racers {
  public:
    enum class As { processes, threads };

    Racers(const std::vector<std::function<void()>> &calls, As as) {
        EXPECT_EQ(::pipe2(done_, O_CLOEXEC), 0);
        for (const auto &call : calls) {
            int go[2];
            EXPECT_EQ(::pipe2(go, O_CLOEXEC), 0);
            go_.push_back(go[1]);
            const auto loop = [this, call, go = go[0]] {
                char byte = 0;
                while (::read(go, &byte, 1) == 1) {
                    call();
                    EXPECT_EQ(::write(done_[1], &byte, 1), 1);
                }
                ::close(go);
            };
            if (as == As::threads) {
                threads_.emplace_back(loop);
                continue;
            }
            const pid_t child = ::fork();
            if (child == 0) {
                for (const int other : go_) {
                    ::close(other);  // so that every caller sees its pipe end
                }
                loop();
                std::_Exit(::testing::Test::HasFailure() ? 1 : 0);
            }
            ::close(go[0]);
            children_.push_back(child);
        }
    }
    Racers(const Racers &) = delete;
    Racers &operator=(const Racers &) = delete;
    ~Racers() {
        for (const int go : go_) {
            ::close(go);
        }
        for (std::thread &thread : threads_) {
            thread.join();
        }
        for (const pid_t child : children_) {
            int status = 0;
            ::waitpid(child, &status, 0);
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a caller failed";
        }
        ::close(done_[0]);
        ::close(done_[1]);
    }

    // Sets every caller off and waits until each call has returned.
    void round() const {
        for (const int go : go_) {
            EXPECT_EQ(::write(go, "x", 1), 1);
        }
        char byte = 0;
        for (std::size_t i = 0; i < go_.size(); ++i) {
            EXPECT_EQ(::read(done_[0], &byte, 1), 1);
        }
    }

  private:
    int done_[2] = {-1, -1};
    std::vector<int> go_;
    std::vector<std::thread> threads_;
    std::vector<pid_t> children_;
};

// Two calls on one light, from a state set up afresh for each round.
struct Race {
    const char *what;
    const char *light;
    Call first;
    Call second;
};

class LedLock : public LedClassTest {
  protected:
    void SetUp() override {
        tree_.add_trios();
        LedClassTest::SetUp();
    }

    // Every file back as it was at the last mark, from now: only those that
    // differ are written, which keeps ext4 from flushing each file emptied.
    void restore(const Files &now) const {
        for (const auto &[path, text] : before_) {
            const auto found = now.find(path);
            if (found != now.end() && found->second == text) {
                continue;
            }
            const auto slash = path.find('/', sizeof "devices");
            tree_.set(path.substr(sizeof "devices", slash - sizeof "devices"),
                      path.substr(slash + 1), text);
        }
    }

    // What the two calls leave made one after the other, in either order.
    std::vector<Files> whole_states(const Race &race, std::uint32_t id) const {
        std::vector<Files> states;
        const std::pair<Call, Call> orders[] = {{race.first, race.second},
                                                {race.second, race.first}};
        for (const auto &[a, b] : orders) {
            restore(tree_.snapshot());
            EXPECT_EQ(a(id), LIGHT_SERVICE_OK);
            EXPECT_EQ(b(id), LIGHT_SERVICE_OK);
            states.push_back(tree_.snapshot());
        }
        return states;
    }

    // The rounds of race, made as, that ended in neither whole state.
    int blends(const Race &race, Racers::As as, int rounds) const {
        const std::uint32_t id = listed_id(race.light);
        const std::vector<Files> whole = whole_states(race, id);
        const auto checked = [id](const Call &call) {
            return [id, call] { EXPECT_EQ(call(id), LIGHT_SERVICE_OK); };
        };
        const Racers racers({checked(race.first), checked(race.second)}, as);
        int blended = 0;
        Files now = whole[1];
        for (int i = 0; i < rounds; ++i) {
            restore(now);
            racers.round();
            now = tree_.snapshot();
            blended += now != whole[0] && now != whole[1] ? 1 : 0;
        }
        restore(now);
        return blended;
    }
};

Call off() {
    return [](std::uint32_t id) { return turn_off_light(id); };
}

// One LED at two levels, and lit against off, each from a trigger: two
// writes of brightness at once garble it. The group red against blue (magenta
// or dark when they mix), and orange against off, each part from a trigger.
// A plain folder's trigger file shows no blink mixed with a steady level: the
// kernel test shows that.
TEST_F(LedLock, ProcessesSwitchingOneLightAtOnceLeaveOneCallsWholeState) {
    const std::vector<Race> races = {
        {"two levels", "mmc0::", on(test_support::steady(0x404040)),
         on(test_support::steady(0xFFFFFF))},
        {"steady against off", "mmc0::", on(test_support::steady(0xFFFFFF)), off()},
        {"group red against blue", kBlink1, on(test_support::steady(0xFF0000)),
         on(test_support::steady(0x0000FF))},
        {"group orange against off", kBlink1, on(test_support::steady(0xFF8800)), off()},
    };
    for (const Race &race : races) {
        SCOPED_TRACE(race.what);
        if (race.light == std::string(kBlink1)) {
            for (const std::string &part : kBlink1Parts) {
                tree_.set(part, "trigger", "none [heartbeat] timer\n");
            }
        } else {
            tree_.set("mmc0::", "trigger", "none mmc0 timer [heartbeat]\n");
        }
        mark();
        EXPECT_EQ(blends(race, Racers::As::processes, 300), 0);
    }
}

// Separate descriptors of one process share the lock as those of two do.
TEST_F(LedLock, ThreadsSwitchingOneLightAtOnceLeaveOneCallsWholeState) {
    const Race race = {"group red against blue", kBlink1, on(test_support::steady(0xFF0000)),
                       on(test_support::steady(0x0000FF))};
    EXPECT_EQ(blends(race, Racers::As::threads, 200), 0);
}

// flock(LOCK_EX) on a directory by a process of its own, as flock(1) takes
// it, until the object goes.
class HeldLock {
  public:
    explicit HeldLock(const std::string &directory) {
        int ready[2];
        EXPECT_EQ(::pipe2(ready, O_CLOEXEC), 0);
        holder_ = ::fork();
        if (holder_ == 0) {
            const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            const char locked = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &locked, 1);
            for (;;) {
                ::pause();  // until killed
            }
        }
        ::close(ready[1]);
        char locked = 'n';
        EXPECT_EQ(::read(ready[0], &locked, 1), 1);
        EXPECT_EQ(locked, 'y') << directory;
        ::close(ready[0]);
    }
    HeldLock(const HeldLock &) = delete;
    HeldLock &operator=(const HeldLock &) = delete;
    ~HeldLock() { let_go(); }

    // The lock goes with the holder's last descriptor of the directory.
    void let_go() {
        if (holder_ > 0) {
            ::kill(holder_, SIGKILL);
            ::waitpid(holder_, nullptr, 0);
            holder_ = -1;
        }
    }

  private:
    pid_t holder_ = -1;
};

std::string directory_of(const std::string &led) {
    return LedTree::root() + "/devices/" + led;
}

// Whether this process can take the directory's lock at once: let go again
// if so.
bool lock_is_free(const std::string &directory) {
    const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    const bool free = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    ::close(fd);
    return free;
}

// A call made on a thread of its own, whose end the test can look for.
class CallInFlight {
  public:
    explicit CallInFlight(std::function<std::int32_t()> call)
        : thread_([this, call = std::move(call)] {
              status_ = call();
              returned_ = true;
          }) {}
    CallInFlight(const CallInFlight &) = delete;
    CallInFlight &operator=(const CallInFlight &) = delete;
    ~CallInFlight() { finish(); }

    [[nodiscard]] bool returned() const { return returned_; }
    std::int32_t finish() {
        if (thread_.joinable()) {
            thread_.join();
        }
        return status_;
    }

  private:
    std::atomic<bool> returned_{false};
    std::int32_t status_ = -1;
    std::thread thread_;
};

constexpr auto kWhile = std::chrono::milliseconds(300);

// The lock is the directory's, which the entry's link leads to: held
// through the directory's own path, it makes the call wait; it writes
// nothing until let go, then switches.
TEST_F(LedLock, ACallWaitsForTheLockOnItsLedsDirectory) {
    const std::uint32_t id = listed_id("mmc0::");
    HeldLock held(directory_of("mmc0::"));
    CallInFlight call([id] {
        const LightEffect white = test_support::steady(0xFFFFFF);
        return turn_on_light(id, &white);
    });
    std::this_thread::sleep_for(kWhile);
    EXPECT_FALSE(call.returned());
    expect_unchanged();
    held.let_go();
    EXPECT_EQ(call.finish(), LIGHT_SERVICE_OK);
    expect_files({{"mmc0::/brightness", "255"}});
}

// The order of the directories of parts, as every caller locks them: by
// device and inode.
std::vector<std::string> lock_order(std::vector<std::string> parts) {
    const auto key = [](const std::string &part) {
        struct stat status {};
        EXPECT_EQ(::stat(directory_of(part).c_str(), &status), 0);
        return std::pair(status.st_dev, status.st_ino);
    };
    std::sort(parts.begin(), parts.end(),
              [&key](const std::string &a, const std::string &b) { return key(a) < key(b); });
    return parts;
}

// A group's call takes its parts' locks in the order of their directories'
// device and inode: with the middle one held, it holds the first and has not
// taken the last. Other LEDs' calls go on meanwhile.
TEST_F(LedLock, AGroupsCallWaitsForEachPartsLockInTheOrderOfItsDirectories) {
    const std::uint32_t id = listed_id(kBlink1);
    const std::uint32_t other = listed_id("mmc0::");
    const std::vector<std::string> order = lock_order(kBlink1Parts);
    HeldLock held(directory_of(order[1]));
    CallInFlight call([id] { return turn_off_light(id); });
    const auto deadline = std::chrono::steady_clock::now() + kWhile;
    while (lock_is_free(directory_of(order[0])) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_FALSE(lock_is_free(directory_of(order[0])));
    EXPECT_TRUE(lock_is_free(directory_of(order[2])));
    EXPECT_EQ(turn_off_light(other), LIGHT_SERVICE_OK);
    EXPECT_FALSE(call.returned());
    held.let_go();
    EXPECT_EQ(call.finish(), LIGHT_SERVICE_OK);
    expect_files({{"mmc0::/brightness", "0"},
                  {"thingm0:red:led0/brightness", "0"},
                  {"thingm0:green:led0/brightness", "0"},
                  {"thingm0:blue:led0/brightness", "0"}});
}

// A lock never let go delays a call by about the bound, once in all for a
// group's parts, and the call then switches without it.
TEST_F(LedLock, ALockHeldPastTheBoundDelaysTheCallByTheBoundThenItSwitches) {
    struct Case {
        const char *light;
        std::vector<std::string> held;
        Files switched;
    };
    const std::vector<Case> cases = {
        {"mmc0::", {"mmc0::"}, {{"mmc0::/brightness", "255"}}},
        {kBlink1,
         kBlink1Parts,
         {{"thingm0:red:led0/brightness", "255"},
          {"thingm0:green:led0/brightness", "255"},
          {"thingm0:blue:led0/brightness", "255"}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.light);
        const std::uint32_t id = listed_id(c.light);
        // On the stack: each holder is a process forked from this one, and
        // memory it cannot trace to a pointer would count as lost there.
        std::array<std::optional<HeldLock>, 3> held;
        for (std::size_t i = 0; i < c.held.size(); ++i) {
            held.at(i).emplace(directory_of(c.held[i]));
        }
        // In a child process, so that a call that waits for good fails in time.
        EXPECT_TRUE(test_support::in_child([id] {
            const LightEffect white = test_support::steady(0xFFFFFF);
            const auto start = std::chrono::steady_clock::now();
            EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_OK);
            const auto took = std::chrono::steady_clock::now() - start;
            EXPECT_GE(took, std::chrono::milliseconds(1900));
            EXPECT_LT(took, std::chrono::milliseconds(4500));  // not the bound for each part
        }));
        expect_files(c.switched);
        for (std::optional<HeldLock> &lock : held) {
            lock.reset();
        }
        EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_OK);
        mark();
    }
}

// A directory the caller may search but not read cannot be locked: the call
// switches at once without the lock.
TEST_F(LedLock, AnLedDirectoryThatCannotBeReadIsSwitchedUnlocked) {
    const std::uint32_t id = listed_id("mmc0::");
    ::chmod(tree_.path("mmc0::", "brightness").c_str(), 0666);
    ::chmod(directory_of("mmc0::").c_str(), 0311);
    EXPECT_TRUE(test_support::in_child(
        [id] {
            const LightEffect white = test_support::steady(0xFFFFFF);
            EXPECT_EQ(turn_on_light(id, &white), LIGHT_SERVICE_OK);
        },
        test_support::As::unprivileged_user));
    ::chmod(directory_of("mmc0::").c_str(), 0755);
    expect_files({{"mmc0::/brightness", "255"}});
}

using Clock = std::chrono::steady_clock;

// Each call of a caller that switches a light in a loop, and of another
// that makes 100 calls on it meanwhile: their counts and times, in memory
// that the looping process, forked, shares.
struct Turns {
    std::atomic<long> looped{0};
    std::atomic<bool> stop{false};
};

// One process switches the light in a loop, as an animation does, while
// this one makes 100 calls on it, every write taking 8 ms as on a USB LED:
// each of these calls gets its turn within a few of the loop's calls, none
// waits for the bound, and no write meets another on one file. A group, and
// a lone LED, whose free lock the looper would win back at once if it did
// not ask for waiters.
void expect_turns(const char *light) {
    SCOPED_TRACE(light);
    const std::uint32_t id = listed_id(light);
    call_faults_slow_writes((LedTree::root() + "/devices/").c_str(), 8);
    void *memory =
        ::mmap(nullptr, sizeof(Turns), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(memory, MAP_FAILED);
    auto *turns = new (memory) Turns;
    const pid_t looper = ::fork();
    if (looper == 0) {
        const LightEffect colours[] = {test_support::steady(0xFF0000),
                                       test_support::steady(0x00FF00)};
        for (long i = 0; !turns->stop; ++i) {
            if (turn_on_light(id, &colours[i % 2]) != LIGHT_SERVICE_OK) {
                std::_Exit(1);
            }
            ++turns->looped;
        }
        std::_Exit(0);
    }
    const auto started = Clock::now() + std::chrono::seconds(5);
    while (turns->looped == 0 && Clock::now() < started) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    const LightEffect colours[] = {test_support::steady(0x0000FF), test_support::steady(0xFFFFFF)};
    long most_looped = 0;
    Clock::duration longest{};
    Clock::duration all{};
    for (int i = 0; i < 100; ++i) {
        const long looped = turns->looped;
        const auto start = Clock::now();
        EXPECT_EQ(turn_on_light(id, &colours[i % 2]), LIGHT_SERVICE_OK);
        const auto took = Clock::now() - start;
        all += took;
        longest = std::max(longest, took);
        most_looped = std::max(most_looped, turns->looped - looped);
    }
    turns->stop = true;
    int status = 0;
    ::waitpid(looper, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    const auto ms = [](Clock::duration d) {
        return std::chrono::duration_cast<std::chrono::milliseconds>(d).count();
    };
    const std::string figures = "longest call " + std::to_string(ms(longest)) + " ms, average " +
                                std::to_string(ms(all) / 100) + " ms, at most " +
                                std::to_string(most_looped) + " of the loop's calls in one";
    EXPECT_LE(most_looped, 3) << figures;
    EXPECT_LT(longest, std::chrono::milliseconds(1000)) << figures;
    EXPECT_EQ(call_faults_overlapping_writes(), 0U) << figures;
    EXPECT_GT(turns->looped, 50) << figures;
    ::munmap(memory, sizeof(Turns));
}

TEST_F(LedLock, ACallerSwitchingInALoopCannotKeepAnotherFromItsTurn) {
    expect_turns(kBlink1);
    expect_turns("mmc0::");
}

// An LED directory with its entry, and more entries leading to it.
void add_led(const LedTree &tree, const std::string &name,
             const std::vector<std::string> &aliases = {}) {
    tree.add(name, test_support::trio_leds().at("thingm0:red:led0"));
    for (const std::string &alias : aliases) {
        std::filesystem::create_directory_symlink("../devices/" + name,
                                                  LedTree::leds() + "/" + alias);
    }
}

// A call wrapped so as to fail its caller if it waited for the bound.
Call well_within_the_bound(Call call) {
    return [call](std::uint32_t id) {
        const auto start = Clock::now();
        const std::int32_t status = call(id);
        EXPECT_LT(Clock::now() - start, std::chrono::seconds(1));
        return status;
    };
}

// Parts that lead to one directory lock it once: a group whose red and
// green entries lead to one LED switches at once, and the LED ends as the
// later part leaves it.
TEST_F(LedLock, AGroupWithTwoEntriesToOneDirectorySwitchesAtOnce) {
    add_led(tree_, "alias:red:x", {"alias:green:x"});
    add_led(tree_, "alias:blue:x");
    mark();
    const std::uint32_t id = listed_id("alias:rgb:x");
    ASSERT_NE(id, 0U);
    EXPECT_EQ(well_within_the_bound(on(test_support::steady(0xFF8800)))(id), LIGHT_SERVICE_OK);
    expect_files({{"alias:red:x/brightness", "136"}, {"alias:blue:x/brightness", "0"}});
}

// Two groups over the same three directories, whose parts' names order
// them the opposite way: both lock them in one order, so neither waits for
// the other's bound, and each round ends in one call's whole state.
TEST_F(LedLock, TwoGroupsOverOneSetOfDirectoriesInOppositeNameOrderTakeTurns) {
    add_led(tree_, "a:red:o", {"b:blue:o"});
    add_led(tree_, "a:green:o", {"b:green:o"});
    add_led(tree_, "a:blue:o", {"b:red:o"});
    mark();
    const std::uint32_t other = listed_id("b:rgb:o");
    ASSERT_NE(other, 0U);
    const Call red_on_other = [other](std::uint32_t) {
        const LightEffect red = test_support::steady(0xFF0000);
        return turn_on_light(other, &red);
    };
    const Race race = {"a's red against b's red", "a:rgb:o",
                       well_within_the_bound(on(test_support::steady(0xFF0000))),
                       well_within_the_bound(red_on_other)};
    EXPECT_EQ(blends(race, Racers::As::processes, 300), 0);
}

std::string gone_part;  // for the hook below, which takes no argument

void unplug_gone_part() {
    std::filesystem::remove(LedTree::leds() + "/" + gone_part);
}

// Every directory is opened before the first is locked: a part found gone
// when its directory is opened answers 1 at once, even with the other
// parts' locks held, whichever part it is.
TEST_F(LedLock, APartGoneAnswersAtOnceWhileTheOtherPartsAreHeld) {
    for (const std::string &part : kBlink1Parts) {
        SCOPED_TRACE(part);
        const LedTree tree;
        tree.add_trios();
        const std::uint32_t id = listed_id(kBlink1);
        std::array<std::optional<HeldLock>, 3> held;  // on the stack, as above
        for (std::size_t i = 0; i < kBlink1Parts.size(); ++i) {
            if (kBlink1Parts[i] != part) {
                held.at(i).emplace(directory_of(kBlink1Parts[i]));
            }
        }
        gone_part = part;
        call_faults_fail(CALL_FAULTS_OPEN, ("/" + part).c_str(), ENOENT, 1, unplug_gone_part);
        EXPECT_TRUE(test_support::in_child([id] {
            const auto start = Clock::now();
            EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_NO_SUCH_LIGHT);
            EXPECT_LT(Clock::now() - start, std::chrono::milliseconds(500));
        }));
        call_faults_clear();
        for (std::optional<HeldLock> &lock : held) {
            lock.reset();
        }
    }
}

std::vector<std::string> after_the_held;  // for the hook below
bool all_locked_at_the_last_write = false;

void check_locks_at_the_last_write() {
    all_locked_at_the_last_write =
        std::none_of(after_the_held.begin(), after_the_held.end(),
                     [](const std::string &part) { return lock_is_free(directory_of(part)); });
}

// Past the bound every lock the call has not yet tried is tried once: with
// the first directory's lock held for good, the call holds the other two
// while it writes.
TEST_F(LedLock, PastTheBoundTheRemainingLocksAreStillTaken) {
    const std::uint32_t id = listed_id(kBlink1);
    const std::vector<std::string> order = lock_order(kBlink1Parts);
    HeldLock held(directory_of(order[0]));
    after_the_held = {order[1], order[2]};
    // The blue part is written last; its write is interrupted once, and
    // tried again, after the check.
    call_faults_fail(CALL_FAULTS_WRITE, "thingm0:blue:led0/brightness", EINTR, 1,
                     check_locks_at_the_last_write);
    EXPECT_TRUE(test_support::in_child([id] {
        EXPECT_EQ(turn_off_light(id), LIGHT_SERVICE_OK);
        EXPECT_TRUE(all_locked_at_the_last_write);
    }));
}

}  // namespace
