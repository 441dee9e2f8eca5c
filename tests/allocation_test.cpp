// The library allocates nothing to switch, one exact colour copy, and one
// exact record array.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <vector>

#include "support/library_allocations.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::CallbackRecord;
using test_support::LibraryAllocations;
using test_support::Operation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using Allocations = test_support::StandInTest;

TEST_F(Allocations, SwitchingAllocatesNothingOnSuccessOrFailure) {
    const LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};
    for (const bool private_switch : {false, true}) {
        nivlo_stand_in::reset({.private_switch = private_switch});
        const LibraryAllocations allocations;

        EXPECT_EQ(turn_on_light(2, &effect), 0);
        EXPECT_EQ(turn_off_light(2), 0);
        EXPECT_EQ(turn_on_light(99, &effect), LIGHT_SERVICE_NO_SUCH_LIGHT);
        EXPECT_EQ(turn_off_light(99), LIGHT_SERVICE_NO_SUCH_LIGHT);
        EXPECT_EQ(turn_on_multi_lights(2, nullptr, 0), LIGHT_SERVICE_BAD_COLOR);
        EXPECT_EQ(turn_on_multi_lights(2, nullptr, 1), LIGHT_FFI_INVALID_ARGUMENT);

        EXPECT_THAT(allocations.sizes(), IsEmpty());
        EXPECT_EQ(nivlo_stand_in::lines_written(), 4u);
    }
}

TEST_F(Allocations, ColourCopyIsOneAllocationOfExactSize) {
    simulated_light_service::script_status(Operation::turn_on_multi, 0);
    for (const std::size_t count : {1, 3, 1000}) {
        const std::vector<LightColorValue> colors(count, LightColorValue{0x102030});
        const LibraryAllocations allocations;

        EXPECT_EQ(turn_on_multi_lights(3, colors.data(), count), 0);

        EXPECT_THAT(allocations.sizes(), ElementsAre(4 * count));
    }
}

TEST_F(Allocations, RecordArrayIsOneAllocationOfExactSizeAndIsReleased) {
    for (const std::int32_t result : {0, 5}) {
        CallbackRecord record{.result = result};
        const LibraryAllocations allocations;

        EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), result);

        EXPECT_THAT(allocations.sizes(), ElementsAre(4 * sizeof(OrvLightInfoOfC)));
        EXPECT_EQ(allocations.outstanding(), 0u);
    }
}

TEST_F(Allocations, EmptyLightListAllocatesNothing) {
    simulated_light_service::script_lights({});
    CallbackRecord record;
    const LibraryAllocations allocations;

    EXPECT_EQ(get_light_info(&CallbackRecord::callback, &record, nullptr), 0);

    EXPECT_THAT(allocations.sizes(), IsEmpty());
}

}  // namespace

// The test program replaces the allocation functions. A sanitizer's or
// valgrind's runtime supplies every form that it leaves out, so a block from
// one of those must still be released by a replaced form without complaint.
TEST(AllocationFunctions, EveryFormPairsWithEveryOther) {
    delete new (std::nothrow) int(1);
    delete[] new (std::nothrow) int[2];
    ::operator delete(::operator new(8), std::nothrow);
    ::operator delete[](::operator new[](8), std::nothrow);
    ::operator delete(::operator new(8, std::nothrow));
}
