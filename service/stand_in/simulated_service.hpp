// The light service's operations as the simulated device answers them.
#pragma once

#include <cstdint>
#include <vector>

#include "light_service.hpp"

namespace simulated_light_service {

std::int32_t get_info(std::vector<OrvLightInfo> &lights);
std::int32_t turn_on(std::uint32_t light_id, OrvLightEffect effect);
std::int32_t turn_on_multi(std::uint32_t light_id, std::vector<LightColorValue> &&colors);
std::int32_t turn_off(std::uint32_t light_id);

}  // namespace simulated_light_service
