// An internal fault ends the process: no status comes back and no line is
// written. The log stand-in prints here, so a line, even a partial one, would
// show; each dying statement prints the status it got after the call, so a
// call that returned would show too.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <stdexcept>
#include <string>

#include "support/library_allocations.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::Operation;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr char kReturned[] = "call returned status ";

void print_status(std::int32_t status) {
    std::fprintf(stderr, "%s%d\n", kReturned, status);
}

// The child's standard error: the fault that ended it, and neither a status
// after the call nor any line of the library's.
::testing::Matcher<const std::string &> ended_by(const std::string &fault) {
    return AllOf(HasSubstr(fault), Not(HasSubstr(kReturned)), Not(HasSubstr("light_ffi:")));
}

class InternalFaultDeathTest : public test_support::StandInTest {
  protected:
    void SetUp() override {
        StandInTest::SetUp();
        nivlo_stand_in::reset({.print = true});
    }
};

TEST_F(InternalFaultDeathTest, ServiceThatThrowsEndsTheProcess) {
    for (const auto &entry : test_support::status_form_calls()) {
        EXPECT_DEATH(
            {
                simulated_light_service::script_throw(entry.operation);
                print_status(entry.call());
            },
            ended_by("scripted fault in "))
            << entry.name;
    }
}

TEST_F(InternalFaultDeathTest, CallbackThatThrowsEndsTheProcess) {
    const AllocCMemCallback throwing = [](void *, void *, const OrvLightInfoOfC *,
                                          std::uint64_t) -> std::int32_t {
        throw std::runtime_error("callback fault");
    };
    EXPECT_DEATH(print_status(get_light_info(throwing, nullptr, nullptr)),
                 ended_by("callback fault"));
}

// The service would throw if it were reached, and so name itself.
TEST_F(InternalFaultDeathTest, ColourCopyThatCannotBeAllocatedEndsTheProcess) {
    const LightColorValue colors[] = {{1}, {2}};
    EXPECT_DEATH(
        {
            simulated_light_service::script_throw(Operation::turn_on_multi);
            test_support::fail_next_library_allocation();
            print_status(turn_on_multi_lights(3, colors, 2));
        },
        AllOf(ended_by("library allocation of 8 bytes refused"), Not(HasSubstr("scripted fault"))));
}

// The callback would say so if it were reached.
TEST_F(InternalFaultDeathTest, RecordArrayThatCannotBeAllocatedEndsTheProcess) {
    const AllocCMemCallback reporting = [](void *, void *, const OrvLightInfoOfC *,
                                           std::uint64_t) -> std::int32_t {
        std::fprintf(stderr, "called back\n");
        return 0;
    };
    EXPECT_DEATH(
        {
            test_support::fail_next_library_allocation();
            print_status(get_light_info(reporting, nullptr, nullptr));
        },
        AllOf(ended_by("library allocation of 112 bytes refused"), Not(HasSubstr("called back"))));
}

// The largest count the size test lets through reaches the allocation, which
// asks for the whole (2^61 - 1) * 4 bytes and cannot have them.
TEST_F(InternalFaultDeathTest, LargestAcceptedCountPassesTheSizeTest) {
    const LightColorValue colors[] = {{1}};
    EXPECT_DEATH(print_status(turn_on_multi_lights(3, colors, (std::size_t{1} << 61) - 1)),
                 ended_by("library allocation of 9223372036854775804 bytes refused"));
}

}  // namespace
