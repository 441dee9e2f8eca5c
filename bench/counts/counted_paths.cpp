/*
 * Builds the table of counted calls: successes first, then failures with the privacy switch off
 * and on, and last a failing callback. Each entry carries the scene to set before its call and the
 * status that must come back, so whoever runs the table needs to know nothing of the entry points.
 */
#include "counted_paths.hpp"

#include <cstddef>

#include "direct_service_calls.hpp"
#include "light_ffi.h"

namespace counts {
namespace {

using bench::kFailure;
using bench::kLightId;

constexpr std::int32_t kCallbackFailure = 7;
// Far more colours than the array behind colors() holds, so the answer has to come from the count
// alone, without reading the elements. The shift needs a 64-bit std::size_t.
constexpr std::size_t kRefusedCount = std::size_t{1} << 61;

std::int32_t ignore(void *, void *, const OrvLightInfoOfC *, std::uint64_t) {
    return 0;
}
std::int32_t fail(void *, void *, const OrvLightInfoOfC *, std::uint64_t) {
    return kCallbackFailure;
}

}  // namespace

std::vector<CountedPath> counted_paths() {
    // Static, so that the lambdas can use its address without a capture and it outlives this
    // function.
    static constexpr LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};
    const LightColorValue *colors = bench::colors();

    std::vector<CountedPath> paths = {
        {"turn_off_light", {}, 0, [] { return turn_off_light(kLightId); }},
        {"turn_on_light", {}, 0, [] { return turn_on_light(kLightId, &effect); }},
    };
    for (const std::size_t count : bench::kCounts) {
        // Captured by copy: the call runs after the loop variable is gone.
        paths.push_back({"turn_on_multi_lights/" + std::to_string(count), {}, 0, [=] {
                             return turn_on_multi_lights(kLightId, colors, count);
                         }});
    }
    for (const std::size_t count : bench::kCounts) {
        const bench::Scene scene = {.lights = count};
        const std::string lights = std::to_string(count);
        paths.push_back({"get_light_info/" + lights, scene, 0,
                         [] { return get_light_info(ignore, nullptr, nullptr); }});
        // Shares the scene of the entry above, so their costs can be compared; the final false
        // marks it as a reference.
        paths.push_back({"get_info_and_release/" + lights, scene, 0, get_info_and_release, false});
    }
    for (const bool private_switch : {false, true}) {
        const bench::Scene scene = {.status = kFailure, .private_switch = private_switch};
        const std::string privacy = private_switch ? "/privacy_on" : "/privacy_off";
        paths.push_back({"turn_off_light/failure" + privacy, scene, kFailure,
                         [] { return turn_off_light(kLightId); }});
        paths.push_back({"turn_on_light/failure" + privacy, scene, kFailure,
                         [] { return turn_on_light(kLightId, &effect); }});
        paths.push_back({"turn_on_multi_lights/0/failure" + privacy, scene, kFailure,
                         [] { return turn_on_multi_lights(kLightId, nullptr, 0); }});
        // The service would still fail with kFailure in this scene, but the expected answer is the
        // refusal.
        paths.push_back({"turn_on_multi_lights/refused" + privacy, scene,
                         LIGHT_FFI_INVALID_ARGUMENT,
                         [=] { return turn_on_multi_lights(kLightId, colors, kRefusedCount); }});
        paths.push_back({"get_light_info/0/failure" + privacy, scene, kFailure,
                         [] { return get_light_info(ignore, nullptr, nullptr); }});
    }
    paths.push_back({"get_light_info/0/callback_failure", {}, kCallbackFailure, [] {
                         return get_light_info(fail, nullptr, nullptr);
                     }});
    return paths;
}

}  // namespace counts
