// Threads listing and switching the same LEDs at once: every call succeeds,
// and each file ends with one of the values some call wrote.
#include <gtest/gtest.h>

#include <set>
#include <thread>
#include <vector>

#include "led_class/led_fixture.hpp"

namespace {

using test_support::LedClassTest;
using test_support::listed_id;

using LedConcurrency = LedClassTest;

TEST_F(LedConcurrency, ThreadsSwitchAndListOneLedAtOnce) {
    const std::uint32_t rgb = listed_id("rgb:status");
    constexpr int kThreads = 4;
    constexpr int kRounds = 50;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([rgb, t] {
            const LightEffect colour = test_support::steady(t % 2 == 0 ? 0xFF0000 : 0x0000FF);
            for (int i = 0; i < kRounds; ++i) {
                EXPECT_EQ(turn_on_light(rgb, &colour), LIGHT_SERVICE_OK);
                EXPECT_EQ(test_support::list_lights().records.size(), 5U);
                if (t == 0) {
                    EXPECT_EQ(turn_off_light(rgb), LIGHT_SERVICE_OK);
                }
            }
        });
    }
    for (std::thread &thread : threads) {
        thread.join();
    }
    // Each value written whole: the kernel keeps the last; here, a file that
    // two writers emptied and wrote at once may hold either.
    EXPECT_TRUE((std::set<std::string>{"0 0 255 0", "0 255 0 0"}.count(
                     tree_.read("rgb:status", "multi_intensity")) == 1));
    EXPECT_TRUE(
        (std::set<std::string>{"0", "255"}.count(tree_.read("rgb:status", "brightness")) == 1));
}

}  // namespace
