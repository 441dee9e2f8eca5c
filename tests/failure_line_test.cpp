// The privacy masking of a failure line and the order of the switch queries.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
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

}  // namespace
