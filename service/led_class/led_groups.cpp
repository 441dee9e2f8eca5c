/*
 * Turns the names of single-colour LEDs into colour groups and places a light record for each
 * group in a sorted listing. A name is searched for its colour field, and replacing that field
 * with rgb gives the key under which the three parts meet. The same field search serves the
 * listing, which builds the key as a string, and the lookup by id, which only hashes it. Nothing
 * is kept between calls.
 */
#include "led_groups.hpp"

#include <algorithm>
#include <map>

#include "led_folder.hpp"

namespace led_class {
namespace {

// The position here is the part number, so the order must stay red, green, blue.
constexpr std::array<std::string_view, kParts> kColourNames = {"red", "green", "blue"};

std::optional<std::size_t> colour_named(std::string_view field) {
    const auto *found = std::find(kColourNames.begin(), kColourNames.end(), field);
    if (found == kColourNames.end()) {
        return std::nullopt;
    }
    return static_cast<std::size_t>(found - kColourNames.begin());
}

// Where a part's colour field lies in its name, and which colour it names.
struct ColourField {
    std::size_t start = 0;
    std::size_t end = 0;
    std::size_t colour = 0;
};

std::optional<ColourField> field_if_colour(std::string_view name, std::size_t start,
                                           std::size_t end) {
    const auto colour = colour_named(name.substr(start, end - start));
    if (!colour) {
        return std::nullopt;
    }
    return ColourField{start, end, *colour};
}

std::optional<ColourField> colour_field(std::string_view name) {
    const std::size_t last_colon = name.rfind(':');
    if (last_colon == std::string_view::npos) {
        return field_if_colour(name, 0, name.size());  // one field, the last
    }
    // With the colon at 0, last_colon - 1 would wrap to npos and find that same colon again,
    // putting the field's start after its end.
    const std::size_t colon_before =
        last_colon == 0 ? std::string_view::npos : name.rfind(':', last_colon - 1);
    const std::size_t second_to_last =
        colon_before == std::string_view::npos ? 0 : colon_before + 1;
    // The second-to-last field wins: a:red:blue is the red part of a:rgb:blue.
    if (auto field = field_if_colour(name, second_to_last, last_colon)) {
        return field;
    }
    return field_if_colour(name, last_colon + 1, name.size());
}

}  // namespace

std::optional<PartName> part_name(std::string_view name) {
    const auto field = colour_field(name);
    if (!field) {
        return std::nullopt;
    }
    std::string group(name.substr(0, field->start));
    group += "rgb";
    group += name.substr(field->end);
    return PartName{std::move(group), field->colour};
}

std::optional<std::uint32_t> group_id(std::string_view name) {
    const auto field = colour_field(name);
    if (!field) {
        return std::nullopt;
    }
    const std::uint32_t before = hash_more(kNoBytesHashed, name.substr(0, field->start));
    // FNV-1a works byte by byte, so hashing the three pieces in turn equals led_id of the joined
    // name; the pieces must stay those part_name joins.
    return hash_more(hash_more(before, "rgb"), name.substr(field->end));
}

std::vector<Group> find_groups(const std::vector<std::string_view> &led_names,
                               const std::vector<std::string> &entry_names) {
    struct Trio {
        std::array<std::size_t, kParts> parts{};
        std::array<int, kParts> found{};
    };
    std::map<std::string, Trio> trios;
    for (std::size_t i = 0; i < led_names.size(); ++i) {
        if (auto part = part_name(led_names[i])) {
            Trio &trio = trios[std::move(part->group)];
            trio.parts[part->colour] = i;
            // Two LEDs can claim one colour: a:red:rgb and a:rgb:red are both red in a:rgb:rgb.
            // The later index overwrites the earlier, but the count of 2 rules the group out.
            ++trio.found[part->colour];
        }
    }
    std::vector<Group> groups;
    for (auto &[name, trio] : trios) {
        if (trio.found == std::array{1, 1, 1} &&
            std::find(entry_names.begin(), entry_names.end(), name) == entry_names.end()) {
            groups.push_back({name, trio.parts});
        }
    }
    return groups;
}

void add_groups(const std::vector<std::string> &entry_names, std::size_t first,
                std::vector<OrvLightInfo> &lights) {
    std::vector<std::string_view> led_names;
    for (std::size_t i = first; i < lights.size(); ++i) {
        // These views point into lights, so it must not change while they are in use.
        led_names.emplace_back(lights[i].name);
    }
    std::vector<OrvLightInfo> records;
    for (Group &group : find_groups(led_names, entry_names)) {
        // The effects every part takes.
        std::uint32_t effects = LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE;
        for (const std::size_t part : group.parts) {
            // Part indexes count from first, not from the start of lights.
            effects &= lights[first + part].second_value;
        }
        const std::uint32_t capabilities = LIGHT_CAP_COLOR | effects;
        // Taken before the name is moved into the record.
        const std::uint32_t id = led_id(group.name);
        records.push_back({std::move(group.name), id, capabilities, 1});
    }
    // The records of the parts are only read above: now the list may move.
    for (OrvLightInfo &record : records) {
        // Searched afresh for each record, since an insert can invalidate iterators; each insert
        // keeps the range sorted for the next search.
        const auto place = std::lower_bound(
            lights.begin() + static_cast<std::ptrdiff_t>(first), lights.end(), record.name,
            [](const OrvLightInfo &light, const std::string &name) { return light.name < name; });
        lights.insert(place, std::move(record));
    }
}

}  // namespace led_class
