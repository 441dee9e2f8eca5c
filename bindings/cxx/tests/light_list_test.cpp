// The list's copy: names as the records hold them, and an allocation that
// fails inside the callback.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <string>
#include <system_error>
#include <vector>

#include "light_ffi.hpp"
#include "support/library_allocations.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::FailureAfterLibraryAllocation;
using test_support::LibraryAllocations;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

using LightList = test_support::StandInTest;

// A name is the record's bytes up to 16, up to the first zero byte.
TEST_F(LightList, NamesStopAt16BytesOrAtAZeroByte) {
    struct Case {
        std::string service_name;
        std::string name;
    };
    const std::vector<Case> cases = {
        {"", ""},
        {"0123456789abcdef", "0123456789abcdef"},    // 16: no terminator in the record
        {"0123456789abcdefgh", "0123456789abcdef"},  // cut by the record
        {std::string("ab\0cd", 5), "ab"},
        {std::string("\0bc", 3), ""},
        {"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"},
    };
    std::vector<OrvLightInfo> lights;
    for (std::uint32_t id = 0; id < cases.size(); ++id) {
        lights.push_back({cases[id].service_name, id, 0, 1});
    }
    simulated_light_service::script_lights(lights);

    const auto listed = light_ffi::lights();

    ASSERT_EQ(listed.size(), cases.size());
    for (std::size_t i = 0; i < cases.size(); ++i) {
        EXPECT_EQ(listed[i].name, cases[i].name) << i;
        EXPECT_EQ(listed[i].id, i);
    }
}

// Every allocation of the copy failing in turn: the vector's, then each name
// that its string cannot hold inline. Each failure reaches the caller as
// std::bad_alloc, or as std::errc::not_enough_memory, with no lights; the
// callback reports it to the library, which writes its line; nothing is
// left allocated. Once no allocation of the copy fails, the list is whole.
TEST_F(LightList, AnAllocationFailureInTheCopyIsOutOfMemory) {
    const std::vector<OrvLightInfo> lights = {
        {"0123456789abcdef", 1, 0, 1}, {"a", 2, 0, 1}, {"fedcba9876543210", 3, 0, 1}};
    simulated_light_service::script_lights(lights);
    const auto names = [](const std::vector<light_ffi::light> &listed) {
        std::vector<std::string> all;
        for (const light_ffi::light &light : listed) {
            all.push_back(light.name);
        }
        return all;
    };
    std::size_t failures = 0;
    for (std::size_t later = 0;; ++later) {
        nivlo_stand_in::reset({});
        std::vector<light_ffi::light> listed;
        bool thrown = false;
        bool failed = false;
        {
            const FailureAfterLibraryAllocation failure(later);
            try {
                listed = light_ffi::lights();
            } catch (const std::bad_alloc &) {
                thrown = true;
            }
            failed = failure.failed();
        }
        EXPECT_EQ(thrown, failed) << later;
        if (!failed) {
            EXPECT_THAT(names(listed), ElementsAre("0123456789abcdef", "a", "fedcba9876543210"));
            EXPECT_THAT(nivlo_stand_in::lines(), IsEmpty());
            break;
        }
        EXPECT_THAT(nivlo_stand_in::lines(),
                    ElementsAre(test_support::failure_line("alloc_c_mem failed")));
        ++failures;

        // The log keeps nothing, so that what is left allocated is the copy's.
        nivlo_stand_in::reset({.record = false});
        std::error_code ec;
        std::size_t outstanding = 0;
        {
            const LibraryAllocations allocations(test_support::Counted::whole_thread);
            const FailureAfterLibraryAllocation failure(later);
            listed = light_ffi::lights(ec);
            failed = failure.failed();
            outstanding = allocations.outstanding();
        }
        EXPECT_TRUE(failed) << later;
        EXPECT_THAT(listed, IsEmpty());
        EXPECT_EQ(ec, std::make_error_code(std::errc::not_enough_memory));
        EXPECT_EQ(outstanding, 0u) << later;
    }
    // The vector, and under a C++ library whose strings hold 16 bytes on the
    // heap, both names of 16 bytes.
    EXPECT_GE(failures, 1u);
    EXPECT_LE(failures, 3u);
}

}  // namespace
