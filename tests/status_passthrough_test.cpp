// Every entry point returns its service operation's status unchanged, and logs
// exactly one line for a failure and nothing at all for a success.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <tuple>

#include "support/stand_ins.hpp"

namespace {

using test_support::failure_line;
using test_support::Operation;
using test_support::status_form_calls;
using test_support::StatusFormCall;
using ::testing::ElementsAre;

class StatusPassthrough
    : public test_support::StandInTest,
      public ::testing::WithParamInterface<std::tuple<std::size_t, std::int32_t>> {
  protected:
    const StatusFormCall &entry() const { return status_form_calls()[std::get<0>(GetParam())]; }
    std::int32_t status() const { return std::get<1>(GetParam()); }
};

TEST_P(StatusPassthrough, ReturnsTheServiceStatusAndLogsOnlyAFailure) {
    simulated_light_service::script_status(entry().operation, status());

    EXPECT_EQ(entry().call(), status());

    // One call exactly, so an entry point that retried after a failure would not pass.
    EXPECT_EQ(simulated_light_service::received(entry().operation).calls, 1u);
    // Zero alone counts as success; a positive status such as 1 must be logged just as a negative
    // one is.
    if (status() == 0) {
        EXPECT_EQ(nivlo_stand_in::calls(), "");
    } else {
        EXPECT_THAT(nivlo_stand_in::lines(),
                    ElementsAre(failure_line(entry().prefix + std::to_string(status()))));
    }
}

// Values must stay distinct, because the case names are built from them and GoogleTest rejects
// duplicate names.
constexpr std::int32_t kStatuses[] = {0,
                                      1,
                                      -1,
                                      LIGHT_SERVICE_BAD_COLOR,
                                      LIGHT_FFI_INVALID_ARGUMENT,
                                      std::numeric_limits<std::int32_t>::max(),
                                      std::numeric_limits<std::int32_t>::min()};

// Range excludes its end, so indexes 0 to 3 combine with seven statuses into 28 cases.
INSTANTIATE_TEST_SUITE_P(EveryEntryPoint, StatusPassthrough,
                         ::testing::Combine(::testing::Range<std::size_t>(0, 4),
                                            ::testing::ValuesIn(kStatuses)),
                         [](const auto &info) {
                             const std::int32_t status = std::get<1>(info.param);
                             // Test names can't hold a minus sign, so -22 becomes "minus_22".
                             // Widening to 64 bits comes before the negation, since the minimum,
                             // -2147483648, has no positive 32-bit counterpart.
                             return std::string(status_form_calls()[std::get<0>(info.param)].name) +
                                    "_" + (status < 0 ? "minus_" : "") +
                                    std::to_string(status < 0 ? -static_cast<std::int64_t>(status)
                                                              : status);
                         });

// The decimal text of the extreme values, spelled out rather than computed.
using FailureValue = test_support::StandInTest;

TEST_F(FailureValue, ExtremeStatusesAreWrittenInFull) {
    simulated_light_service::script_status(Operation::turn_off, 2147483647);
    turn_off_light(1);
    // Written as a subtraction because 2147483648 does not fit an int before the minus sign
    // applies.
    simulated_light_service::script_status(Operation::turn_off, -2147483647 - 1);
    turn_off_light(1);

    EXPECT_THAT(nivlo_stand_in::lines(),
                ElementsAre(failure_line("turn_off_light failed, ret = 2147483647"),
                            failure_line("turn_off_light failed, ret = -2147483648")));
}

}  // namespace
