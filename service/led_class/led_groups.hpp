// Colour lights made of three single-colour LEDs. Much colour hardware shows
// as a red, a green and a blue LED whose names differ only in their colour
// field (thingm0:red:led0, thingm0:green:led0, thingm0:blue:led0); the folder
// then has one more light, the trio's group, named with rgb in that field
// (thingm0:rgb:led0). Groups are found from names alone, afresh in each call,
// so a group comes and goes with its parts and keeps the id of its name.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "light_service.hpp"

namespace led_class {

// A group's parts: red, green and blue, numbered 0, 1 and 2 in that order,
// the order they are kept and switched in.
constexpr std::size_t kParts = 3;

// What an LED's name makes it: the part of colour (0, 1 or 2) of the group
// called group.
struct PartName {
    std::string group;
    std::size_t colour = 0;
};

// Fields are separated by ':', as in device:colour:function. The colour
// field is the second-to-last field where that is red, green or blue, and
// otherwise the last field where that is; a name with neither is no part.
std::optional<PartName> part_name(std::string_view name);

// The id of the group whose part name is, as part_name names it, without
// making the group's name: what finding a light by its id asks of each entry.
std::optional<std::uint32_t> group_id(std::string_view name);

// A group: its name, and the index of its red, green and blue part among the
// LEDs it was found in.
struct Group {
    std::string name;
    std::array<std::size_t, kParts> parts{};
};

// The groups these LEDs make, in byte order of their names. A group needs
// exactly one LED of each colour, and a name no entry of the folder has: an
// entry's own name always means that entry.
std::vector<Group> find_groups(const std::vector<std::string_view> &led_names,
                               const std::vector<std::string> &entry_names);

// Adds the group of every trio among lights[first] onwards, the folder's LEDs
// as listed in byte order of their names, each at its place in that order:
// it shows colours, blinks where every part blinks, breathes where every part
// breathes, and has one colour zone.
void add_groups(const std::vector<std::string> &entry_names, std::size_t first,
                std::vector<OrvLightInfo> &lights);

}  // namespace led_class
