// The lights of the LED folder: each LED, and each group of three (see
// led_groups.hpp). An id names at most one of them: where several present at
// once share an id, groups included, the id names none.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "led_folder.hpp"
#include "light_service.h"

namespace led_class {

struct Light {
    // The LED, or the group's red, green and blue parts in that order.
    std::vector<Led> leds;

    // The colour leds[i] shows for the light to show color: all of it on a
    // lone LED, its own component on a part. The reserved bits stay, for the
    // LED's plan to refuse them as it would the whole colour.
    [[nodiscard]] LightColorValue colour_of(std::size_t i, LightColorValue color) const;
};

// The one light whose id is light_id, or LIGHT_SERVICE_NO_SUCH_LIGHT when there
// is none or more than one; or the folder's status. The light is found by
// the names of the folder's entries, each taken for an LED: a switching call
// then locks its LEDs and looks into each (read_led) before it reads anything
// else, and answers as for a light gone where one is no LED by then. Only
// where names alone name no light or several (an id shared, a colour named
// twice), and which entries are LEDs decides, are the entries looked into
// first, through the folder, as the list looks into them. A group is found
// only where all three parts are LEDs.
std::int32_t find_light(const Folder &folder, std::uint32_t light_id, Light &light);

}  // namespace led_class
