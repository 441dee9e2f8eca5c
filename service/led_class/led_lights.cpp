#include "led_lights.hpp"

#include <algorithm>
#include <array>
#include <iterator>
#include <string>
#include <string_view>

#include "led_groups.hpp"

namespace led_class {
namespace {

constexpr std::array<std::uint32_t, kParts> kComponentBits = {0xFF0000U, 0x00FF00U, 0x0000FFU};

// The entries that may make the light of an id: those of that id, among
// them any entry of a group's name, and those that would be parts of a group
// of it.
struct Candidates {
    std::vector<std::string> own;
    std::vector<std::string> parts;
};

// The one light that leds (entries of the id) and parts make, the entries
// of the id named in own, LEDs or not, holding a group's name for themselves.
bool choose(const std::vector<std::string> &leds, const std::vector<std::string> &own,
            const std::vector<std::string> &parts, Light &light) {
    const std::vector<std::string_view> part_names(parts.begin(), parts.end());
    const std::vector<Group> groups = find_groups(part_names, own);
    if (leds.size() + groups.size() != 1) {
        return false;
    }
    light.leds.clear();
    if (!leds.empty()) {
        light.leds.push_back({leds.front()});
        return true;
    }
    for (const std::size_t part : groups.front().parts) {
        light.leds.push_back({parts[part]});
    }
    return true;
}

std::vector<std::string> leds_among(const Folder &folder, const std::vector<std::string> &names) {
    std::vector<std::string> leds;
    Led led;
    std::copy_if(names.begin(), names.end(), std::back_inserter(leds),
                 [&](const std::string &name) { return read_led(folder, name, led); });
    return leds;
}

}  // namespace

LightColorValue Light::colour_of(std::size_t i, LightColorValue color) const {
    if (leds.size() == 1) {
        return color;
    }
    // For i = 1, 0x123456 becomes 0x003400.
    return {color.rgb & (kComponentBits[i] | LIGHT_COLOR_RESERVED_BITS)};
}

std::int32_t find_light(const Folder &folder, std::uint32_t light_id, Light &light) {
    Candidates found;
    if (const std::int32_t status = folder.each_entry([&](std::string_view name) {
            if (led_id(name) == light_id) {
                found.own.emplace_back(name);
            }
            if (group_id(name) == light_id) {
                found.parts.emplace_back(name);
            }
        });
        status != LIGHT_SERVICE_OK) {
        return status;
    }
    if (choose(found.own, found.own, found.parts, light)) {
        return LIGHT_SERVICE_OK;
    }
    if (!found.own.empty() || !found.parts.empty()) {
        const std::vector<std::string> parts = leds_among(folder, found.parts);
        if (choose(leds_among(folder, found.own), found.own, parts, light)) {
            return LIGHT_SERVICE_OK;
        }
    }
    // A folder that may not be searched shows names but no LED among them:
    // it answers so, rather than as a folder without the light.
    const std::int32_t search = folder.search_status();
    return search != LIGHT_SERVICE_OK ? search : LIGHT_SERVICE_NO_SUCH_LIGHT;
}

}  // namespace led_class
