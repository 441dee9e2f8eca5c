/*
 * Decides the status of a switching request from the light's record and the request alone, keeping
 * no state. A light's second_value holds its capability bits and its third_value the most colours
 * a list may carry. Both answer functions check the effect or the list length first and leave
 * colours to answer_color.
 */
#include "simulated_device.hpp"

namespace simulated_light_service {
namespace {

constexpr std::uint32_t kWhite = 0xFFFFFF;

std::int32_t answer_color(const OrvLightInfo &light, LightColorValue color) {
    if ((color.rgb & LIGHT_COLOR_RESERVED_BITS) != 0) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    // A light without LIGHT_CAP_COLOR still takes full white and 0: on light 1, 0xFFFFFF passes
    // and 0x0000FF is unsupported.
    if ((light.second_value & LIGHT_CAP_COLOR) == 0 && color.rgb != kWhite && color.rgb != 0) {
        return LIGHT_SERVICE_UNSUPPORTED;
    }
    return LIGHT_SERVICE_OK;
}

}  // namespace

std::vector<OrvLightInfo> built_in_lights() {
    return {
        {"power", 1, LIGHT_CAP_BLINK, 1},
        {"notification", 2, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK, 3},
        {"keyboard-backlit", 3, LIGHT_CAP_COLOR, 4},  // a name of exactly 16 bytes
        {"rear-camera-flash-torch", 4, 0, 1},         // longer than a record holds
    };
}

std::int32_t answer_turn_on(const OrvLightInfo &light, const void *effect) {
    if (effect == nullptr) {
        return LIGHT_SERVICE_BAD_EFFECT;
    }
    const auto &record = *static_cast<const LightEffect *>(effect);
    switch (record.mode) {
        case LIGHT_EFFECT_STEADY:
            break;
        case LIGHT_EFFECT_BLINK:
        case LIGHT_EFFECT_BREATHE:
            // A zero time outranks a missing capability, so a breathe with on_ms 0 is a bad effect
            // even where breathing is unsupported. Steady ignores both times.
            if (record.on_ms == 0 || record.off_ms == 0) {
                return LIGHT_SERVICE_BAD_EFFECT;
            }
            // No built-in light breathes.
            if ((light.second_value &
                 (record.mode == LIGHT_EFFECT_BLINK ? LIGHT_CAP_BLINK : LIGHT_CAP_BREATHE)) == 0) {
                return LIGHT_SERVICE_UNSUPPORTED;
            }
            break;
        default:
            return LIGHT_SERVICE_BAD_EFFECT;
    }
    return answer_color(light, record.color);
}

std::int32_t answer_turn_on_multi(const OrvLightInfo &light,
                                  const std::vector<LightColorValue> &colors) {
    // Light 2 takes one to three colours; a list of four is refused before its colours are looked
    // at.
    if (colors.empty() || colors.size() > light.third_value) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    for (const LightColorValue color : colors) {
        if (const std::int32_t status = answer_color(light, color); status != LIGHT_SERVICE_OK) {
            return status;
        }
    }
    return LIGHT_SERVICE_OK;
}

}  // namespace simulated_light_service
