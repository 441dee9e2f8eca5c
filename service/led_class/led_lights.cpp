/*
 * Finds the light an id names by hashing the entry names, then reading only the LEDs whose own
 * name or group name hashes to that id. find_light fills a Light with one LED or three parts, and
 * colour_of goes by that count to give the whole colour or one component. On failure the Light
 * passed in is left as it was.
 */
#include "led_lights.hpp"

#include <array>
#include <string_view>

#include "led_groups.hpp"

namespace led_class {
namespace {

constexpr std::array<std::uint32_t, kParts> kComponentBits = {0xFF0000U, 0x00FF00U, 0x0000FFU};

}  // namespace

LightColorValue Light::colour_of(std::size_t i, LightColorValue color) const {
    if (leds.size() == 1) {
        return color;
    }
    // For i = 1, 0x123456 becomes 0x003400.
    return {color.rgb & (kComponentBits[i] | LIGHT_COLOR_RESERVED_BITS)};
}

std::int32_t find_light(const Folder &folder, std::uint32_t light_id, Light &light) {
    std::vector<std::string> names;
    if (const std::int32_t status = folder.entry_names(names); status != LIGHT_SERVICE_OK) {
        return status;
    }
    // The LEDs of that id, and the LEDs that would be parts of a group of it.
    std::vector<Led> leds;
    std::vector<Led> parts;
    for (const std::string &name : names) {
        const bool is_id = led_id(name) == light_id;
        const auto part = part_name(name);
        const bool in_group = part && led_id(part->group) == light_id;
        Led led;
        if ((is_id || in_group) && read_led(folder, name, led)) {
            // Both can hold for one LED, so the copy is made before the move below takes its name.
            if (in_group) {
                parts.push_back(led);
            }
            if (is_id) {
                leds.push_back(std::move(led));
            }
        }
    }
    // The views are taken only once parts is complete, as its growth could move the names they
    // point to.
    std::vector<std::string_view> part_names;
    part_names.reserve(parts.size());
    for (const Led &part : parts) {
        part_names.emplace_back(part.name);
    }
    const std::vector<Group> groups = find_groups(part_names, names);
    if (leds.size() + groups.size() != 1) {
        return LIGHT_SERVICE_NO_SUCH_LIGHT;
    }
    light.leds.clear();
    if (!leds.empty()) {
        light.leds.push_back(std::move(leds.front()));
        return LIGHT_SERVICE_OK;
    }
    for (const std::size_t part : groups.front().parts) {
        light.leds.push_back(parts[part]);
    }
    return LIGHT_SERVICE_OK;
}

}  // namespace led_class
