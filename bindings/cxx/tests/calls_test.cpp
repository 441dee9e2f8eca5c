// The four calls on the simulated device: what each hands the light service,
// and what comes back.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <system_error>
#include <vector>

#include "light_ffi.hpp"
#include "support/stand_ins.hpp"

namespace {

using test_support::Operation;
using ::testing::ElementsAre;

using Calls = test_support::StandInTest;

// An error code that a call must clear when it succeeds.
std::error_code stale() {
    return std::make_error_code(std::errc::io_error);
}

// The simulated device's own four lights, in its order.
TEST_F(Calls, ListsTheDevicesLights) {
    std::error_code ec = stale();
    for (const std::vector<light_ffi::light> &lights :
         {light_ffi::lights(), light_ffi::lights(ec)}) {
        ASSERT_EQ(lights.size(), 4u);
        EXPECT_EQ(lights[1].id, 2u);
        EXPECT_EQ(lights[1].name, "notification");
        EXPECT_EQ(lights[1].capabilities.bits, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK);
        EXPECT_EQ(lights[1].zones, 3u);
        EXPECT_EQ(lights[3].name, "rear-camera-flas");
    }
    EXPECT_FALSE(ec);
}

TEST_F(Calls, AnEmptyListIsNoLights) {
    simulated_light_service::script_lights({});
    std::error_code ec = stale();

    EXPECT_TRUE(light_ffi::lights().empty());
    EXPECT_TRUE(light_ffi::lights(ec).empty());
    EXPECT_FALSE(ec);
}

// Each capability reads its own bit of the whole word, which keeps bits
// that have no name.
TEST_F(Calls, CapabilitiesReadTheirBits) {
    const std::uint32_t unknown = 1U << 31;
    simulated_light_service::script_lights({
        {"none", 1, unknown, 1},
        {"color", 2, LIGHT_CAP_COLOR, 1},
        {"blink", 3, LIGHT_CAP_BLINK, 1},
        {"breathe", 4, LIGHT_CAP_BREATHE, 1},
        {"cut", 5, LIGHT_CAP_NAME_CUT, 1},
    });
    const auto lights = light_ffi::lights();
    ASSERT_EQ(lights.size(), 5u);
    const auto bits = [](const light_ffi::capabilities &can) {
        return std::array<bool, 4>{can.color(), can.blink(), can.breathe(), can.name_cut()};
    };

    EXPECT_EQ(lights[0].capabilities.bits, unknown);
    EXPECT_THAT(bits(lights[0].capabilities), ElementsAre(false, false, false, false));
    EXPECT_THAT(bits(lights[1].capabilities), ElementsAre(true, false, false, false));
    EXPECT_THAT(bits(lights[2].capabilities), ElementsAre(false, true, false, false));
    EXPECT_THAT(bits(lights[3].capabilities), ElementsAre(false, false, true, false));
    EXPECT_THAT(bits(lights[4].capabilities), ElementsAre(false, false, false, true));
}

// Each effect becomes the record its mode names, handed over by the light
// or by its id, with the error code cleared.
TEST_F(Calls, TurnOnHandsTheServiceTheEffectsRecord) {
    simulated_light_service::script_lights(
        {{"every-effect", 2, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE, 1}});
    const light_ffi::light every_effect = light_ffi::lights().at(0);
    struct Case {
        light_ffi::effect effect;
        LightEffect record;
    };
    for (const Case &c :
         {Case{light_ffi::effect::steady(0xFF8800), {{0xFF8800}, 0, 0, 0}},
          Case{light_ffi::effect::blink(0x00FF00, 200, 800), {{0x00FF00}, 1, 200, 800}},
          Case{light_ffi::effect::breathe(0x0000FF, 1000, 500), {{0x0000FF}, 2, 1000, 500}}}) {
        std::error_code ec = stale();
        light_ffi::turn_on(2, c.effect);
        light_ffi::turn_on(every_effect, c.effect, ec);
        EXPECT_FALSE(ec);

        const auto received = simulated_light_service::received(Operation::turn_on);
        EXPECT_EQ(received.light_id, 2u);
        EXPECT_EQ(received.effect, &c.effect.native());
        EXPECT_EQ(received.record.color.rgb, c.record.color.rgb);
        EXPECT_EQ(received.record.mode, c.record.mode);
        EXPECT_EQ(received.record.on_ms, c.record.on_ms);
        EXPECT_EQ(received.record.off_ms, c.record.off_ms);
    }
    EXPECT_EQ(simulated_light_service::received(Operation::turn_on).calls, 6u);
}

TEST_F(Calls, TurnOnMultiHandsTheServiceEveryColourInOrder) {
    const light_ffi::light keyboard = light_ffi::lights()[2];  // 4 zones
    const std::uint32_t built_in[] = {0x110000, 0x002200, 0x000033, 0x444444};
    const std::vector<std::uint32_t> vector(built_in, built_in + 3);
    const std::array<std::uint32_t, 1> array = {0xABCDEF};
    const auto colors = [] {
        std::vector<std::uint32_t> rgb;
        for (const LightColorValue color :
             simulated_light_service::received(Operation::turn_on_multi).colors) {
            rgb.push_back(color.rgb);
        }
        return rgb;
    };
    std::error_code ec = stale();

    light_ffi::turn_on_multi(3, built_in, 4);
    EXPECT_THAT(colors(), ElementsAre(0x110000, 0x002200, 0x000033, 0x444444));
    light_ffi::turn_on_multi(keyboard, vector);
    EXPECT_THAT(colors(), ElementsAre(0x110000, 0x002200, 0x000033));
    light_ffi::turn_on_multi(3, array, ec);
    EXPECT_THAT(colors(), ElementsAre(0xABCDEF));
    EXPECT_FALSE(ec);
    ec = stale();
    light_ffi::turn_on_multi(keyboard, built_in, 2, ec);
    EXPECT_THAT(colors(), ElementsAre(0x110000, 0x002200));
    EXPECT_FALSE(ec);

    EXPECT_EQ(simulated_light_service::received(Operation::turn_on_multi).light_id, 3u);
    EXPECT_EQ(simulated_light_service::received(Operation::turn_on_multi).calls, 4u);
}

TEST_F(Calls, TurnOffSwitchesTheLightOff) {
    const light_ffi::light power = light_ffi::lights()[0];
    std::error_code ec = stale();

    light_ffi::turn_off(4);
    EXPECT_EQ(simulated_light_service::received(Operation::turn_off).light_id, 4u);
    light_ffi::turn_off(power, ec);
    EXPECT_EQ(simulated_light_service::received(Operation::turn_off).light_id, 1u);
    EXPECT_FALSE(ec);
    EXPECT_EQ(simulated_light_service::received(Operation::turn_off).calls, 2u);
}

}  // namespace
