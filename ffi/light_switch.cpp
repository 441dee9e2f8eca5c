// The three switching entry points: convert the arguments, make one service
// call, hand its status back.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "failure_log.hpp"
#include "light_ffi.h"
#include "light_service.hpp"

namespace {

static_assert(sizeof(LightColorValue) == 4 && alignof(LightColorValue) == 4);

// From this count on, the colours' size in bytes exceeds the largest signed
// 64-bit value.
constexpr std::size_t kColorCountLimit = std::size_t{1} << 61;

}  // namespace

extern "C" std::int32_t turn_on_light(std::uint32_t light_id, const void *effect) noexcept {
    return light_ffi::logged_status(turn_on(light_id, OrvLightEffect::from_ptr(effect)),
                                    "turn_on_light failed, ret = ");
}

extern "C" std::int32_t turn_on_multi_lights(std::uint32_t light_id, const LightColorValue *colors,
                                             std::size_t color_count) noexcept {
    constexpr light_ffi::LogText prefix = "turn_on_multi_lights failed, ret = ";
    if (color_count != 0 && (color_count >= kColorCountLimit || colors == nullptr)) [[unlikely]] {
        return light_ffi::logged_status(LIGHT_FFI_INVALID_ARGUMENT, prefix);
    }
    // One allocation of exactly color_count values and one bulk copy; the
    // service owns the list from here on. What is left of the argument is
    // destroyed before the status is tested: the failure is then a tail call,
    // and success returns a 0 that needs no register kept across the release.
    if (const std::int32_t status =
            turn_on_multi(light_id, std::vector<LightColorValue>(colors, colors + color_count));
        status != 0) [[unlikely]] {
        return light_ffi::logged_failure(prefix, status);
    }
    return 0;
}

extern "C" std::int32_t turn_off_light(std::uint32_t light_id) noexcept {
    return light_ffi::logged_status(turn_off(light_id), "turn_off_light failed, ret = ");
}
