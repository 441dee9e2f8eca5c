// How a colour becomes LED class values: the level of a single-colour LED
// and the intensities of a multicolour one's parts.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "light_service.h"

namespace led_class {

// Whether the parts, as multi_index names them, include red, green and blue.
bool has_rgb(const std::vector<std::string_view> &parts);

// value of 255 scaled to ceiling, rounded up: any non-zero value gives at
// least 1, and 255 gives ceiling.
std::uint32_t scaled(std::uint32_t value, std::uint32_t ceiling);

// The colour's brightest component, 0 to 255.
std::uint32_t level_of(LightColorValue color);

// The multi_intensity text of an LED with red, green and blue parts showing
// color: each of those parts its component scaled to its ceiling, every other
// part 0, in the parts' order.
std::string rgb_intensities(const std::vector<std::string_view> &parts,
                            const std::vector<std::uint32_t> &ceilings, LightColorValue color);

// The multi_intensity text with every part at its ceiling.
std::string full_intensities(const std::vector<std::uint32_t> &ceilings);

}  // namespace led_class
