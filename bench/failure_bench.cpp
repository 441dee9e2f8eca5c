// Each entry point's failure path beside a caller that makes the same service
// call and the same calls into the log service with the line's text ready made:
// the ratio shows what building the line costs.
#include <cstdint>
#include <string>
#include <vector>

#include "benchmarks.hpp"
#include "light_ffi.h"
#include "light_service.hpp"
#include "nivlo_log.h"
#include "pairs.hpp"

namespace bench {
namespace {

// The callback's failure, which get_light_info returns as it is.
constexpr std::int32_t kCallbackFailure = 7;

std::int32_t print_line(std::int32_t status, const char *line) {
    NivloPrintNoDict(3, 6, 0xD002500, "light_ffi", line);
    return status;
}

// The switches are asked as the library asks them: debug mode only while the
// privacy switch is on.
std::int32_t log_directly(std::int32_t status, const char *shown, const char *masked) {
    const bool mask = IsPrivateSwitchOn() && !IsDebugOn();
    return print_line(status, mask ? masked : shown);
}

std::int32_t fail(void *, void *, const OrvLightInfoOfC *, std::uint64_t) {
    return kCallbackFailure;
}

}  // namespace

void register_failures() {
    static constexpr LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};

    for (const bool private_switch : {false, true}) {
        const Scene scene = {.status = kFailure, .private_switch = private_switch};
        const std::string privacy = private_switch ? "/privacy_on" : "/privacy_off";

        register_pair(
            {.name = "turn_off_light/failure" + privacy, .scene = scene, .answer = kFailure},
            [] { return turn_off_light(kLightId); },
            [] {
                return log_directly(turn_off(kLightId), "turn_off_light failed, ret = -1",
                                    "turn_off_light failed, ret = <private>");
            });

        register_pair(
            {.name = "turn_on_light/failure" + privacy, .scene = scene, .answer = kFailure},
            [] { return turn_on_light(kLightId, &effect); },
            [] {
                return log_directly(turn_on(kLightId, OrvLightEffect::from_ptr(&effect)),
                                    "turn_on_light failed, ret = -1",
                                    "turn_on_light failed, ret = <private>");
            });

        register_pair(
            {.name = "turn_on_multi_lights/0/failure" + privacy,
             .scene = scene,
             .answer = kFailure},
            [] { return turn_on_multi_lights(kLightId, nullptr, 0); },
            [] {
                return log_directly(turn_on_multi(kLightId, {}),
                                    "turn_on_multi_lights failed, ret = -1",
                                    "turn_on_multi_lights failed, ret = <private>");
            });

        register_pair(
            {.name = "get_light_info/0/failure" + privacy, .scene = scene, .answer = kFailure},
            [] { return get_light_info(fail, nullptr, nullptr); },
            [] {
                std::vector<OrvLightInfo> lights;
                return log_directly(get_info(lights), "get_info failed, ret = -1",
                                    "get_info failed, ret = <private>");
            });
    }

    register_pair(
        {.name = "get_light_info/0/callback_failure", .answer = kCallbackFailure},
        [] { return get_light_info(fail, nullptr, nullptr); },
        [] {
            std::vector<OrvLightInfo> lights;
            get_info(lights);
            return print_line(fail(nullptr, nullptr, nullptr, 0), "alloc_c_mem failed");
        });
}

}  // namespace bench
