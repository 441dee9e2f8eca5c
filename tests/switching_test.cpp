// What the switching entry points hand the light service.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include "support/stand_ins.hpp"

namespace {

using test_support::failure_line;
using test_support::Operation;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

constexpr std::uint32_t kLightIds[] = {0, 1, 2, 0x7FFFFFFF, 0x80000000, 0xFFFFFFFF};

// The light service identifies lights by their first word, so any id it does
// not know answers LIGHT_SERVICE_NO_SUCH_LIGHT: the library decides nothing.
using Switching = test_support::StandInTest;

TEST_F(Switching, EveryLightIdReachesTheServiceUnchanged) {
    const LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};
    const LightColorValue color = {0xFFFFFF};
    for (const std::uint32_t id : kLightIds) {
        // The simulated device knows ids 1 to 4, so 1 and 2 expect 0, while 0 and the three large
        // ids expect LIGHT_SERVICE_NO_SUCH_LIGHT.
        const std::int32_t expected = id >= 1 && id <= 4 ? 0 : LIGHT_SERVICE_NO_SUCH_LIGHT;
        EXPECT_EQ(turn_on_light(id, &effect), expected) << id;
        EXPECT_EQ(simulated_light_service::received(Operation::turn_on).light_id, id);
        EXPECT_EQ(turn_on_multi_lights(id, &color, 1), expected) << id;
        EXPECT_EQ(simulated_light_service::received(Operation::turn_on_multi).light_id, id);
        EXPECT_EQ(turn_off_light(id), expected) << id;
        EXPECT_EQ(simulated_light_service::received(Operation::turn_off).light_id, id);
    }
}

// No light of the simulated device breathes; its times are checked first,
// as a blink's are.
TEST_F(Switching, TheSimulatedDeviceAnswersABreatheAsUnsupported) {
    for (const std::uint32_t id : {1U, 2U, 3U, 4U}) {
        const LightEffect breathe = {{0xFFFFFF}, LIGHT_EFFECT_BREATHE, 500, 500};
        EXPECT_EQ(turn_on_light(id, &breathe), LIGHT_SERVICE_UNSUPPORTED) << id;
        const LightEffect untimed = {{0xFFFFFF}, LIGHT_EFFECT_BREATHE, 500, 0};
        EXPECT_EQ(turn_on_light(id, &untimed), LIGHT_SERVICE_BAD_EFFECT) << id;
    }
    // The same 500/500 times pass for a blink, so it is the breathe mode and not the times that
    // was refused above.
    const LightEffect blink = {{0xFFFFFF}, LIGHT_EFFECT_BLINK, 500, 500};
    EXPECT_EQ(turn_on_light(1, &blink), 0);
}

TEST_F(Switching, EffectPointerIsHandedOnUntouched) {
    // Not an effect record at all: the library must not read it.
    simulated_light_service::script_status(Operation::turn_on, 0);
    // This address is only compared, never dereferenced; reading an effect through it would most
    // likely crash the test.
    const auto *opaque = reinterpret_cast<const void *>(std::uintptr_t{0xDEAD0});

    EXPECT_EQ(turn_on_light(2, opaque), 0);

    EXPECT_EQ(simulated_light_service::received(Operation::turn_on).effect, opaque);
}

TEST_F(Switching, ServiceDecidesWhatANullEffectMeans) {
    // The refusal is the service's answer: it comes back as the return value and is logged once as
    // ret = 2.
    EXPECT_EQ(turn_on_light(2, nullptr), LIGHT_SERVICE_BAD_EFFECT);

    EXPECT_EQ(simulated_light_service::received(Operation::turn_on).effect, nullptr);
    EXPECT_THAT(nivlo_stand_in::lines(),
                ElementsAre(failure_line("turn_on_light failed, ret = 2")));
}

TEST_F(Switching, ServiceGetsABitwiseCopyOfTheColoursInOrder) {
    simulated_light_service::script_status(Operation::turn_on_multi, 0);
    const std::vector<std::uint32_t> bits = {0xFFFFFFFF, 0x00000000, 0x80000001, 0x12345678};
    auto colors = std::make_unique<LightColorValue[]>(bits.size());
    for (std::size_t i = 0; i < bits.size(); ++i) {
        colors[i].rgb = bits[i];
    }

    EXPECT_EQ(turn_on_multi_lights(3, colors.get(), bits.size()), 0);
    // Overwriting and then freeing the caller's array before the check means that a kept pointer,
    // instead of a copy, could not yield the expected bits.
    std::memset(colors.get(), 0xA5, bits.size() * sizeof(LightColorValue));
    colors.reset();

    std::vector<std::uint32_t> received;
    for (const LightColorValue color :
         simulated_light_service::received(Operation::turn_on_multi).colors) {
        received.push_back(color.rgb);
    }
    EXPECT_EQ(received, bits);
}

TEST_F(Switching, NoColoursGiveTheServiceAnEmptyList) {
    EXPECT_EQ(turn_on_multi_lights(3, nullptr, 0), LIGHT_SERVICE_BAD_COLOR);

    const auto received = simulated_light_service::received(Operation::turn_on_multi);
    // One recorded call shows that BAD_COLOR came from the service: a null pointer is accepted as
    // long as the count is zero.
    EXPECT_EQ(received.calls, 1u);
    EXPECT_THAT(received.colors, IsEmpty());
}

// One page the process may not touch: any read of the colours would crash.
class Unreadable {
  public:
    Unreadable() : page_(mmap(nullptr, size_, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0)) {}
    ~Unreadable() { munmap(page_, size_); }
    // A copy would unmap the same page a second time.
    Unreadable(const Unreadable &) = delete;
    Unreadable &operator=(const Unreadable &) = delete;

    const LightColorValue *colors() const { return static_cast<const LightColorValue *>(page_); }

  private:
    // Must stay declared before page_: members are initialised in declaration order, and the mmap
    // call for page_ already uses this size.
    std::size_t size_ = static_cast<std::size_t>(sysconf(_SC_PAGESIZE));
    void *page_;
};

TEST_F(Switching, RefusedColourListsNeverReachTheService) {
    const Unreadable unreadable;
    // mmap reports failure as MAP_FAILED, not as null.
    ASSERT_NE(unreadable.colors(), MAP_FAILED);
    // A colour holds 32 bits, so 2^61 of them need at least 2^63 bytes, one more than a 64-bit
    // ptrdiff_t can express. A null pointer is refused from a count of 1 upwards.
    const struct {
        const LightColorValue *colors;
        std::size_t count;
    } refused[] = {
        {unreadable.colors(), std::size_t{1} << 61},
        {unreadable.colors(), (std::size_t{1} << 61) + 1},
        {unreadable.colors(), SIZE_MAX},
        {nullptr, 1},
        {nullptr, std::size_t{1} << 61},
    };
    for (const auto &call : refused) {
        // ElementsAre demands exactly one line, so each round has to start without the line logged
        // by the round before.
        nivlo_stand_in::reset({});

        EXPECT_EQ(turn_on_multi_lights(3, call.colors, call.count), LIGHT_FFI_INVALID_ARGUMENT)
            << call.count;

        EXPECT_THAT(nivlo_stand_in::lines(),
                    ElementsAre(failure_line("turn_on_multi_lights failed, ret = -22")));
    }
    EXPECT_EQ(simulated_light_service::received(Operation::turn_on_multi).calls, 0u);
}

}  // namespace
