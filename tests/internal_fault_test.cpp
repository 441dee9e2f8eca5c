// An internal fault ends the process: no status comes back and no line is
// written. The log stand-in prints here, so a partial line would show.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

#include "support/library_allocations.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::CallbackRecord;
using test_support::Operation;
using ::testing::HasSubstr;
using ::testing::Not;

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
                entry.call();
            },
            Not(HasSubstr("light_ffi:")))
            << entry.name;
    }
}

TEST_F(InternalFaultDeathTest, CallbackThatThrowsEndsTheProcess) {
    const AllocCMemCallback throwing = [](void *, void *, const OrvLightInfoOfC *,
                                          std::uint64_t) -> std::int32_t {
        throw std::runtime_error("callback fault");
    };
    EXPECT_DEATH(get_light_info(throwing, nullptr, nullptr), Not(HasSubstr("light_ffi:")));
}

TEST_F(InternalFaultDeathTest, ColourCopyThatCannotBeAllocatedEndsTheProcess) {
    const LightColorValue colors[] = {{1}, {2}};
    EXPECT_DEATH(
        {
            test_support::fail_next_library_allocation();
            turn_on_multi_lights(3, colors, 2);
        },
        "library allocation of 8 bytes refused");
    EXPECT_EQ(simulated_light_service::received(Operation::turn_on_multi).calls, 0u);
}

TEST_F(InternalFaultDeathTest, RecordArrayThatCannotBeAllocatedEndsTheProcess) {
    EXPECT_DEATH(
        {
            test_support::fail_next_library_allocation();
            CallbackRecord record;
            get_light_info(&CallbackRecord::callback, &record, nullptr);
        },
        "library allocation of 112 bytes refused");
}

// The largest count the size test lets through reaches the allocation, which
// asks for the whole (2^61 - 1) * 4 bytes and cannot have them.
TEST_F(InternalFaultDeathTest, LargestAcceptedCountPassesTheSizeTest) {
    const LightColorValue colors[] = {{1}};
    EXPECT_DEATH(turn_on_multi_lights(3, colors, (std::size_t{1} << 61) - 1),
                 "library allocation of 9223372036854775804 bytes refused");
}

}  // namespace
