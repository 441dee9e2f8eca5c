// The simulated device: its built-in lights and the rules by which it answers.
#pragma once

#include <cstdint>
#include <vector>

#include "light_service.hpp"

namespace simulated_light_service {

std::vector<OrvLightInfo> built_in_lights();

// What switching light on with the effect record at effect answers.
std::int32_t answer_turn_on(const OrvLightInfo &light, const void *effect);

// What switching light on with colors answers.
std::int32_t answer_turn_on_multi(const OrvLightInfo &light,
                                  const std::vector<LightColorValue> &colors);

}  // namespace simulated_light_service
