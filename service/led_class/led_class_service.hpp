// The light service's operations over a Linux LED class folder, normally
// /sys/class/leds. Each opens the folder afresh and keeps nothing between
// calls, so LEDs may come and go, and any number of threads may call at
// once; calls that switch one LED, from any thread or process, are taken one
// after the other (led_lock.hpp).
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
