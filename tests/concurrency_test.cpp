// Many threads call all four entry points at once, each with statuses and
// callback results of its own, while the log service's privacy switch and
// debug mode change under them. Every status must come back as scripted, and
// the log must hold exactly the lines that the failures call for, each whole.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

#include "support/stand_ins.hpp"

namespace {

using test_support::Operation;
using ::testing::IsEmpty;

constexpr int kThreads = 16;
constexpr std::uint32_t kRounds = 2500;  // each round calls every entry point once

constexpr std::string_view kGetInfoPrefix = "get_info failed, ret = ";
constexpr std::string_view kTurnOnPrefix = "turn_on_light failed, ret = ";
constexpr std::string_view kMultiPrefix = "turn_on_multi_lights failed, ret = ";
constexpr std::string_view kTurnOffPrefix = "turn_off_light failed, ret = ";
constexpr std::string_view kPrefixes[] = {kGetInfoPrefix, kTurnOnPrefix, kMultiPrefix,
                                          kTurnOffPrefix};
constexpr std::string_view kPlainText = "alloc_c_mem failed";

// The outcome of one call, fixed by thread, round and call: half succeed, the
// rest spread over both signs and every length of decimal text.
std::int32_t outcome(std::uint32_t thread, std::uint32_t round, std::uint32_t call) {
    std::uint64_t x = (std::uint64_t{thread} << 40) ^ (std::uint64_t{round} << 8) ^ call;
    x += 0x9E3779B97F4A7C15;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EB;
    x ^= x >> 31;
    if ((x & 1) == 0) {
        return 0;
    }
    const std::uint32_t magnitude = static_cast<std::uint32_t>(x >> 32) >> ((x >> 1) % 32);
    const std::uint32_t bits = ((x >> 6) & 1) != 0 ? 0u - magnitude : magnitude;
    return bits == 0 ? 1 : static_cast<std::int32_t>(bits);
}

// One thread's callback: answers the result set for the call, and checks that
// it is handed the same records as a call made alone.
struct Callback {
    const std::vector<unsigned char> *reference = nullptr;
    std::int32_t result = 0;
    int calls = 0;
    int wrong_records = 0;

    static std::int32_t call(void *context, void *, const OrvLightInfoOfC *records,
                             std::uint64_t records_size) {
        auto &self = *static_cast<Callback *>(context);
        ++self.calls;
        if (records_size != self.reference->size() ||
            std::memcmp(records, self.reference->data(), records_size) != 0) {
            ++self.wrong_records;
        }
        return self.result;
    }
};

// What one thread's calls came to, checked once every thread has finished.
struct Tally {
    std::vector<std::pair<std::string_view, std::int32_t>> status_lines;  // prefix, value
    int plain_lines = 0;
    int callbacks_expected = 0;
    Callback callback;
    std::vector<std::string> wrong_statuses;

    void expect(const char *call, std::int32_t returned, std::int32_t expected,
                std::string_view prefix) {
        if (returned != expected) {
            wrong_statuses.push_back(std::string(call) + " returned " + std::to_string(returned) +
                                     ", scripted " + std::to_string(expected));
        }
        if (expected != 0 && !prefix.empty()) {
            status_lines.emplace_back(prefix, expected);
        }
    }
};

void run_thread(std::uint32_t thread, Tally &tally) {
    using simulated_light_service::script_status_on_this_thread;
    const LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};
    const LightColorValue colors[] = {{0xFF0000}, {0x00FF00}, {0x0000FF}};
    for (std::uint32_t round = 0; round < kRounds; ++round) {
        const std::uint32_t light = round % 4 + 1;

        const std::int32_t info = outcome(thread, round, 0);
        script_status_on_this_thread(Operation::get_info, info);
        tally.callback.result = outcome(thread, round, 1);
        const std::int32_t listed = get_light_info(&Callback::call, &tally.callback, nullptr);
        if (info == 0) {
            ++tally.callbacks_expected;
            tally.plain_lines += tally.callback.result != 0 ? 1 : 0;
            tally.expect("get_light_info", listed, tally.callback.result, {});
        } else {
            tally.expect("get_light_info", listed, info, kGetInfoPrefix);
        }

        const std::int32_t on = outcome(thread, round, 2);
        script_status_on_this_thread(Operation::turn_on, on);
        tally.expect("turn_on_light", turn_on_light(light, &effect), on, kTurnOnPrefix);

        const std::int32_t multi = outcome(thread, round, 3);
        script_status_on_this_thread(Operation::turn_on_multi, multi);
        tally.expect("turn_on_multi_lights", turn_on_multi_lights(light, colors, round % 3 + 1),
                     multi, kMultiPrefix);

        const std::int32_t off = outcome(thread, round, 4);
        script_status_on_this_thread(Operation::turn_off, off);
        tally.expect("turn_off_light", turn_off_light(light), off, kTurnOffPrefix);
    }
}

// Steps the two switches through their four settings, starting with the one
// that masks, until stopped. It moves on only once more lines have been
// written than there are threads, so that at least one line was built wholly
// under each setting it held.
class SwitchFlipper {
  public:
    SwitchFlipper() : thread_([this] { run(); }) {}
    ~SwitchFlipper() { stop(); }
    SwitchFlipper(const SwitchFlipper &) = delete;
    SwitchFlipper &operator=(const SwitchFlipper &) = delete;

    // Before any line is written, so the first lines are masked.
    static void start_masked() { apply(0); }

    void stop() {
        stop_ = true;
        if (thread_.joinable()) {
            thread_.join();
        }
    }

    std::uint64_t flips() const { return flips_; }

  private:
    static void apply(std::uint64_t setting) {
        constexpr bool kPrivate[] = {true, true, false, false};
        constexpr bool kDebug[] = {false, true, true, false};
        nivlo_stand_in::set_private_switch(kPrivate[setting % 4]);
        nivlo_stand_in::set_debug(kDebug[setting % 4]);
    }

    void run() {
        std::uint64_t mark = nivlo_stand_in::lines_written();
        while (!stop_) {
            if (nivlo_stand_in::lines_written() > mark + kThreads) {
                apply(++flips_);
                mark = nivlo_stand_in::lines_written();
            } else {
                std::this_thread::yield();
            }
        }
    }

    std::atomic<bool> stop_{false};
    std::uint64_t flips_ = 0;  // read only after stop()
    std::thread thread_;
};

// The value text of a status-form line, read back strictly: the status it
// shows, or nothing for "<private>" or for text that is not a canonical
// decimal.
struct Value {
    bool masked = false;
    bool valid = false;
    std::int32_t status = 0;
};

Value read_value(std::string_view text) {
    if (text == "<private>") {
        return {.masked = true, .valid = true};
    }
    Value value;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value.status);
    value.valid = error == std::errc{} && end == text.data() + text.size() &&
                  std::to_string(value.status) == text;
    return value;
}

using Concurrency = test_support::StandInTest;

TEST_F(Concurrency, EveryThreadGetsItsStatusesAndEveryLineArrivesWholeOnce) {
    test_support::CallbackRecord alone;
    ASSERT_EQ(get_light_info(&test_support::CallbackRecord::callback, &alone, nullptr), 0);
    simulated_light_service::reset();
    nivlo_stand_in::reset({});

    std::vector<Tally> tallies(kThreads);
    for (Tally &tally : tallies) {
        tally.callback.reference = &alone.bytes;
    }
    SwitchFlipper::start_masked();
    SwitchFlipper flipper;
    std::vector<std::thread> threads;
    for (std::uint32_t t = 0; t < kThreads; ++t) {
        threads.emplace_back(run_thread, t, std::ref(tallies[t]));
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    flipper.stop();

    // The failures' lines, by prefix and value; a line that shows its value
    // takes one off, and whatever is left must be matched by masked lines.
    std::map<std::string_view, std::multiset<std::int32_t>> awaited;
    std::size_t status_lines = 0;
    int plain_expected = 0;
    for (const Tally &tally : tallies) {
        EXPECT_THAT(tally.wrong_statuses, IsEmpty());
        EXPECT_EQ(tally.callback.calls, tally.callbacks_expected);
        EXPECT_EQ(tally.callback.wrong_records, 0);
        for (const auto &[prefix, status] : tally.status_lines) {
            awaited[prefix].insert(status);
        }
        status_lines += tally.status_lines.size();
        plain_expected += tally.plain_lines;
    }

    std::map<std::string_view, std::size_t> masked;
    std::size_t masked_lines = 0;
    std::size_t shown = 0;
    int plain = 0;
    std::vector<std::string> unexpected;
    for (const nivlo_stand_in::Line &line : nivlo_stand_in::lines()) {
        const std::string_view message = line.message;
        const auto prefix =
            std::find_if(std::begin(kPrefixes), std::end(kPrefixes),
                         [&](std::string_view p) { return message.starts_with(p); });
        const Value value =
            prefix == std::end(kPrefixes) ? Value{} : read_value(message.substr(prefix->size()));
        if (line != test_support::failure_line(line.message)) {
            unexpected.push_back("fields of: " + line.message);
        } else if (message == kPlainText) {
            ++plain;
        } else if (!value.valid) {
            unexpected.push_back("torn or unknown: " + line.message);
        } else if (value.masked) {
            ++masked[*prefix];
            ++masked_lines;
        } else if (const auto found = awaited[*prefix].find(value.status);
                   found != awaited[*prefix].end()) {
            awaited[*prefix].erase(found);
            ++shown;
        } else {
            unexpected.push_back("not called for: " + line.message);
        }
    }

    EXPECT_THAT(unexpected, IsEmpty());
    for (const std::string_view prefix : kPrefixes) {
        EXPECT_EQ(awaited[prefix].size(), masked[prefix]) << "lines lost for " << prefix;
    }
    EXPECT_EQ(plain, plain_expected);
    EXPECT_GT(shown, 0u);
    EXPECT_GT(masked_lines, 0u);
    // Asked once per status-form line, and never for a success or a plain line.
    EXPECT_EQ(nivlo_stand_in::private_switch_queries(), status_lines);
    for (const Operation operation :
         {Operation::get_info, Operation::turn_on, Operation::turn_on_multi, Operation::turn_off}) {
        EXPECT_EQ(simulated_light_service::received(operation).calls, kThreads * kRounds);
    }
    RecordProperty("calls", 4 * kThreads * kRounds);
    RecordProperty("lines", static_cast<int>(status_lines) + plain);
    RecordProperty("masked", static_cast<int>(masked_lines));
    RecordProperty("switch_flips", static_cast<int>(flipper.flips()));
}

}  // namespace
