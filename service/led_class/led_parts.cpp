/*
 * Turns one colour into the decimal text of an LED's levels, keeping no state. Both text builders
 * end in joined, which puts one number per part between single spaces, so a number's position in
 * the text tells which part it belongs to. rgb_intensities scales each colour byte to the ceiling
 * of its own part.
 */
#include "led_parts.hpp"

#include <algorithm>

namespace led_class {
namespace {

std::uint32_t component(LightColorValue color, int shift) {
    return (color.rgb >> shift) & 0xFFU;
}

std::string joined(const std::vector<std::uint32_t> &values) {
    std::string text;
    for (const std::uint32_t value : values) {
        if (!text.empty()) {
            text += ' ';
        }
        text += std::to_string(value);
    }
    return text;
}

}  // namespace

bool has_rgb(const std::vector<std::string_view> &parts) {
    const auto has = [&parts](std::string_view colour) {
        return std::find(parts.begin(), parts.end(), colour) != parts.end();
    };
    return has("red") && has("green") && has("blue");
}

std::uint32_t scaled(std::uint32_t value, std::uint32_t ceiling) {
    // The 64-bit product keeps 255 times a large ceiling from wrapping. Adding 254 rounds up:
    // value 1 with ceiling 100 gives 354 / 255 = 1, where plain division would give 0.
    return static_cast<std::uint32_t>((std::uint64_t{value} * ceiling + 254) / 255);
}

std::uint32_t level_of(LightColorValue color) {
    return std::max({component(color, 16), component(color, 8), component(color, 0)});
}

std::string rgb_intensities(const std::vector<std::string_view> &parts,
                            const std::vector<std::uint32_t> &ceilings, LightColorValue color) {
    // ceilings is indexed unchecked below, so it must hold an entry for each part.
    std::vector<std::uint32_t> values(parts.size(), 0);
    for (std::size_t i = 0; i < parts.size(); ++i) {
        if (parts[i] == "red") {
            values[i] = scaled(component(color, 16), ceilings[i]);
        } else if (parts[i] == "green") {
            values[i] = scaled(component(color, 8), ceilings[i]);
        } else if (parts[i] == "blue") {
            values[i] = scaled(component(color, 0), ceilings[i]);
        }
    }
    return joined(values);
}

std::string full_intensities(const std::vector<std::uint32_t> &ceilings) {
    return joined(ceilings);
}

}  // namespace led_class
