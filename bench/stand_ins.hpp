// How every measurement here runs the two stand-ins: the light service in its
// benchmark mode, answering at once, and the log service silent.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "light_service.h"

namespace bench {

constexpr std::uint32_t kLightId = 2;
constexpr std::int32_t kFailure = -1;

// The colour and light counts measured.
constexpr std::size_t kMaxCount = 4096;
constexpr std::array<std::size_t, 5> kCounts = {0, 1, 16, 256, kMaxCount};

// What the stand-ins do for one measurement.
struct Scene {
    std::int32_t status = 0;      // what every service operation answers
    std::size_t lights = 0;       // how many lights get_info hands out
    bool private_switch = false;  // the log's privacy switch; debug mode stays off
};

// Sets both stand-ins up for scene. The log records nothing and prints nothing.
void set_scene(const Scene &scene);

// kMaxCount colour values.
const LightColorValue *colors();

}  // namespace bench
