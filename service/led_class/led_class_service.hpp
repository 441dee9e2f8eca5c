// The light service's operations over a Linux LED class folder, normally
// /sys/class/leds. Each opens the folder afresh and keeps nothing between
// calls, so LEDs may come and go, any number of threads may call at once,
// and two processes switching one LED get the kernel's last write.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "light_service.hpp"

namespace led_class {

std::int32_t get_info(const std::string &folder, std::vector<OrvLightInfo> &lights);

std::int32_t turn_on(const std::string &folder, std::uint32_t light_id, OrvLightEffect effect);

std::int32_t turn_on_multi(const std::string &folder, std::uint32_t light_id,
                           const std::vector<LightColorValue> &colors);

std::int32_t turn_off(const std::string &folder, std::uint32_t light_id);

}  // namespace led_class
