// The privacy masking of a failure line and the order of the switch queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>
#include <tuple>

#include "support/stand_ins.hpp"

namespace {

using test_support::failure_line;
using test_support::Operation;
using test_support::status_form_calls;
using ::testing::ElementsAre;

struct Switches {
    bool private_switch;
    bool debug;
    bool masked;
    const char *calls;  // what the log service is asked, in order
};

// Debug mode is asked only while the privacy switch is on, and lifts the mask.
constexpr Switches kTruthTable[] = {
    {false, false, false, "PL"},
    {false, true, false, "PL"},
    {true, false, true, "PDL"},
    {true, true, false, "PDL"},
};

class Masking : public test_support::StandInTest,
                public ::testing::WithParamInterface<std::tuple<std::size_t, Switches>> {};

TEST_P(Masking, FollowsBothSwitches) {
    const auto &entry = status_form_calls()[std::get<0>(GetParam())];
    const Switches switches = std::get<1>(GetParam());
    nivlo_stand_in::reset({.private_switch = switches.private_switch, .debug = switches.debug});
    simulated_light_service::script_status(entry.operation, -7);

    EXPECT_EQ(entry.call(), -7);

    EXPECT_EQ(nivlo_stand_in::calls(), switches.calls);
    EXPECT_THAT(nivlo_stand_in::lines(),
                ElementsAre(failure_line(entry.prefix + (switches.masked ? "<private>" : "-7"))));
}

INSTANTIATE_TEST_SUITE_P(EveryStatusFormLine, Masking,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 4),
                                            ::testing::ValuesIn(kTruthTable)),
                         [](const auto &info) {
                             const Switches s = std::get<1>(info.param);
                             return std::string(status_form_calls()[std::get<0>(info.param)].name) +
                                    (s.private_switch ? "_private_on" : "_private_off") +
                                    (s.debug ? "_debug_on" : "_debug_off");
                         });

using FailureLine = test_support::StandInTest;

TEST_F(FailureLine, SwitchesAreAskedAfreshAtEveryLine) {
    simulated_light_service::script_status(Operation::turn_off, 5);

    turn_off_light(1);
    nivlo_stand_in::set_private_switch(true);
    turn_off_light(1);
    nivlo_stand_in::set_debug(true);
    turn_off_light(1);
    nivlo_stand_in::set_private_switch(false);
    turn_off_light(1);

    EXPECT_EQ(nivlo_stand_in::calls(),
              "PL"
              "PDL"
              "PDL"
              "PL");
    EXPECT_THAT(nivlo_stand_in::lines(),
                ElementsAre(failure_line("turn_off_light failed, ret = 5"),
                            failure_line("turn_off_light failed, ret = <private>"),
                            failure_line("turn_off_light failed, ret = 5"),
                            failure_line("turn_off_light failed, ret = 5")));
}

TEST_F(FailureLine, PlainLineIgnoresBothSwitches) {
    for (const Switches switches : kTruthTable) {
        nivlo_stand_in::reset({.private_switch = switches.private_switch, .debug = switches.debug});
        test_support::CallbackRecord record{.result = 9};

        EXPECT_EQ(get_light_info(&test_support::CallbackRecord::callback, &record, nullptr), 9);

        EXPECT_EQ(nivlo_stand_in::calls(), "L");
        EXPECT_THAT(nivlo_stand_in::lines(), ElementsAre(failure_line("alloc_c_mem failed")));
    }
}

// The library writes its lines under no lock of its own: while one thread's
// line is held open inside the log service, another thread's line still
// arrives. The waits are bounded, so that a library that serialised its lines
// fails here instead of hanging; the bound is no measure of speed.
TEST_F(FailureLine, LinesOfTwoThreadsReachTheLogServiceAtOnce) {
    constexpr std::chrono::seconds kPatience{30};
    nivlo_stand_in::hold_next_line();
    std::thread first([] { EXPECT_EQ(turn_off_light(99), LIGHT_SERVICE_NO_SUCH_LIGHT); });
    const bool first_held = nivlo_stand_in::wait_for_held_line(kPatience);
    std::thread second([] { EXPECT_EQ(turn_on_light(99, nullptr), LIGHT_SERVICE_NO_SUCH_LIGHT); });
    const bool second_arrived = nivlo_stand_in::wait_for_lines(2, kPatience);
    const auto lines_while_held = nivlo_stand_in::lines();
    nivlo_stand_in::release_held_line();
    second.join();
    first.join();

    EXPECT_TRUE(first_held);
    EXPECT_TRUE(second_arrived);
    EXPECT_THAT(lines_while_held, ElementsAre(failure_line("turn_off_light failed, ret = 1"),
                                              failure_line("turn_on_light failed, ret = 1")));
}

}  // namespace
