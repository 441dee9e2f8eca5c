// The switching entry points beside the same service calls made directly: the
// effect made with OrvLightEffect::from_ptr, the colour list built from the
// caller's array.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "benchmarks.hpp"
#include "light_ffi.h"
#include "light_service.hpp"
#include "pairs.hpp"

namespace bench {

void register_switching() {
    static constexpr LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};

    register_pair(
        {.name = "turn_off_light", .max_ratio = kMaxRatio}, [] { return turn_off_light(kLightId); },
        [] { return turn_off(kLightId); });

    register_pair(
        {.name = "turn_on_light", .max_ratio = kMaxRatio},
        [] { return turn_on_light(kLightId, &effect); },
        [] { return turn_on(kLightId, OrvLightEffect::from_ptr(&effect)); });

    const LightColorValue *values = colors();
    for (const std::size_t count : kCounts) {
        register_pair(
            {.name = "turn_on_multi_lights/" + std::to_string(count),
             .max_ratio = count >= 16 ? std::optional(kMaxRatio) : std::nullopt},
            [=] { return turn_on_multi_lights(kLightId, values, count); },
            [=] {
                return turn_on_multi(kLightId,
                                     std::vector<LightColorValue>(values, values + count));
            });
    }
}

}  // namespace bench
