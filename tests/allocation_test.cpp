// The library allocates nothing to switch, one exact colour copy, and one
// exact record array, and nothing allocated during a call outlives it.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <new>
#include <string>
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

// Nothing allocated during a listing outlives it, on any path: not the records,
// not the light list, and not the names that get_info put in it. The watch
// counts every allocation of the thread, since the list and its names are
// allocated by the service and the C++ runtime, and only released by the
// library; the names are longer than a std::string of either runtime holds
// inline, so each is a block of its own. The log keeps nothing, and the
// callback allocates nothing.
TEST_F(Allocations, NothingAllocatedDuringAListingOutlivesIt) {
    std::vector<OrvLightInfo> lights;
    for (const std::uint32_t id : {1u, 2u, 3u}) {
        lights.push_back({std::string(40, static_cast<char>('a' + id)), id, 0, 0});
    }
    simulated_light_service::script_lights(lights);
    nivlo_stand_in::reset({.record = false});
    const AllocCMemCallback answer = [](void *result, void *, const OrvLightInfoOfC *,
                                        std::uint64_t) -> std::int32_t {
        return *static_cast<const std::int32_t *>(result);
    };
    struct Path {
        const char *name;
        std::int32_t service;
        std::int32_t callback;
    };
    for (const Path path :
         {Path{"success", 0, 0}, Path{"callback failure", 0, 5}, Path{"service failure", -3, 0}}) {
        simulated_light_service::script_status(Operation::get_info, path.service);
        std::int32_t result = path.callback;
        const LibraryAllocations allocations(test_support::Counted::whole_thread);

        const std::int32_t status = get_light_info(answer, &result, nullptr);
        const std::size_t outstanding = allocations.outstanding();

        EXPECT_EQ(status, path.service != 0 ? path.service : path.callback) << path.name;
        EXPECT_EQ(outstanding, 0u) << path.name;
        // The watch saw the list and every name, so none of them escaped it.
        EXPECT_GE(allocations.sizes().size(), 1 + lights.size()) << path.name;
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
