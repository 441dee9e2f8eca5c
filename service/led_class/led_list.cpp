// get_info over the LED folder: every LED and every group of three in byte
// order of their names, each with its id, its capabilities (and whether its
// name is longer than the record holds) and one colour zone. At most three attributes of each LED
// are opened: max_brightness, trigger and multi_index; a group is made of what its parts' records
// say.
#include <algorithm>
#include <iterator>
#include <string_view>

#include "attribute_files.hpp"
#include "attribute_text.hpp"
#include "led_class_service.hpp"
#include "led_folder.hpp"
#include "led_groups.hpp"
#include "led_parts.hpp"

namespace led_class {
namespace {

// An attribute that may be missing or unreadable: either way the LED lacks
// what it would give, and the list still shows the LED.
std::uint32_t trigger_capabilities(const Folder &folder, const std::string &name) {
    const ReadResult read = read_attribute(folder.fd(), name + "/trigger", kTriggerLimit);
    const auto triggers = read.error == 0 ? parse_trigger_list(read.text) : std::nullopt;
    std::uint32_t capabilities = 0;
    if (triggers && triggers->has_timer) {
        capabilities |= LIGHT_CAP_BLINK;
    }
    if (triggers && triggers->has_pattern) {
        capabilities |= LIGHT_CAP_BREATHE;
    }
    return capabilities;
}

bool shows_colours(const Folder &folder, const std::string &name) {
    const ReadResult read = read_attribute(folder.fd(), name + "/multi_index", kPartsLimit);
    const auto parts = read.error == 0 ? parse_words(read.text) : std::nullopt;
    return parts && has_rgb(*parts);
}

// The library's record holds the first 16 bytes of a name. Only the service
// knows which names were longer, so that a caller may match such a name by
// its start and every other name whole.
constexpr std::size_t kRecordNameBytes = 16;

void mark_cut_names(std::vector<OrvLightInfo> &lights, std::size_t first) {
    for (std::size_t i = first; i < lights.size(); ++i) {
        if (lights[i].name.size() > kRecordNameBytes) {
            lights[i].second_value |= LIGHT_CAP_NAME_CUT;
        }
    }
}

// Leaves out every light whose id another shares; lights is in name order.
void drop_shared_ids(std::vector<OrvLightInfo> &lights, std::size_t first) {
    std::vector<std::uint32_t> ids;
    for (std::size_t i = first; i < lights.size(); ++i) {
        ids.push_back(lights[i].first_value);
    }
    std::sort(ids.begin(), ids.end());
    const auto shared = [&ids](const OrvLightInfo &light) {
        const auto [from, to] = std::equal_range(ids.begin(), ids.end(), light.first_value);
        return std::distance(from, to) > 1;
    };
    lights.erase(
        std::remove_if(lights.begin() + static_cast<std::ptrdiff_t>(first), lights.end(), shared),
        lights.end());
}

}  // namespace

std::int32_t get_info(const std::string &folder_path, std::vector<OrvLightInfo> &lights) {
    const Folder folder(folder_path);
    if (const std::int32_t status = folder.search_status(); status != LIGHT_SERVICE_OK) {
        return status;
    }
    std::vector<std::string> names;
    if (const std::int32_t status =
            folder.each_entry([&names](std::string_view name) { names.emplace_back(name); });
        status != LIGHT_SERVICE_OK) {
        return status;
    }
    std::sort(names.begin(), names.end());  // char_traits order: bytes, unsigned, as strcmp
    const std::size_t first = lights.size();
    for (const std::string &name : names) {
        Led led;
        if (!read_led(folder, name, led)) {
            continue;
        }
        std::uint32_t capabilities = trigger_capabilities(folder, name);
        if (shows_colours(folder, name)) {
            capabilities |= LIGHT_CAP_COLOR;
        }
        lights.push_back({name, led_id(name), capabilities, 1});
    }
    add_groups(names, first, lights);
    mark_cut_names(lights, first);
    drop_shared_ids(lights, first);
    return LIGHT_SERVICE_OK;
}

}  // namespace led_class
