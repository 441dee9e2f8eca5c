// liblight_service.so, the host's light service: which service answers.
//
// The environment is read once per process, when the first operation is
// called, and its answer holds until the process ends. Every operation answers
// from the Linux LED class devices (led_class/) in the folder that
// LIGHT_SERVICE_LEDS names or, when it is unset or empty, in the machine's own
// /sys/class/leds. Only LIGHT_SERVICE_SIMULATED=1 chooses the simulated device
// (stand_in/), which the tests, the demo and the benchmarks script; it wins
// over LIGHT_SERVICE_LEDS, so that they need to set nothing else.
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <utility>

#include "led_class_service.hpp"
#include "light_service.hpp"
#include "simulated_service.hpp"

namespace {

// A relative folder is taken against the working directory of the moment it
// is read, so that a later chdir does not move it. Should that directory not
// be found, the value stays relative, and the LED class service refuses it.
std::string absolute(const char *folder) {
    if (folder[0] == '/') {
        return folder;
    }
    const std::unique_ptr<char, decltype(&std::free)> working(::getcwd(nullptr, 0), &std::free);
    return working == nullptr ? std::string(folder) : std::string(working.get()) + "/" + folder;
}

// Apart from the operations, so that their way past the choice stays short.
// The service trusts the folder it reads, so a process running with more
// privilege than its user's (setuid, or file capabilities) ignores the
// variable, as secure_getenv does, and the user cannot lend it a folder.
[[gnu::cold, gnu::noinline]] std::string folder_from_environment() {
    const char *value = ::secure_getenv("LIGHT_SERVICE_LEDS");  // NOLINT(concurrency-mt-unsafe)
    return value == nullptr || *value == '\0' ? std::string() : absolute(value);
}

// The choice of service: the LED folder, or empty for the simulated device.
// A privileged process ignores LIGHT_SERVICE_SIMULATED too.
[[gnu::cold, gnu::noinline]] std::string chosen_folder() {
    const char *simulated =
        ::secure_getenv("LIGHT_SERVICE_SIMULATED");  // NOLINT(concurrency-mt-unsafe)
    if (simulated != nullptr && std::strcmp(simulated, "1") == 0) {
        return {};
    }
    std::string folder = folder_from_environment();
    return folder.empty() ? "/sys/class/leds" : folder;
}

// The LED folder, or empty for the simulated device.
const std::string &led_folder() {
    static const std::string folder = chosen_folder();
    return folder;
}

}  // namespace

std::int32_t get_info(std::vector<OrvLightInfo> &lights) {
    const std::string &folder = led_folder();
    return folder.empty() ? simulated_light_service::get_info(lights)
                          : led_class::get_info(folder, lights);
}

std::int32_t turn_on(std::uint32_t light_id, OrvLightEffect effect) {
    const std::string &folder = led_folder();
    return folder.empty() ? simulated_light_service::turn_on(light_id, effect)
                          : led_class::turn_on(folder, light_id, effect);
}

std::int32_t turn_on_multi(std::uint32_t light_id, std::vector<LightColorValue> colors) {
    const std::string &folder = led_folder();
    return folder.empty() ? simulated_light_service::turn_on_multi(light_id, std::move(colors))
                          : led_class::turn_on_multi(folder, light_id, colors);
}

std::int32_t turn_off(std::uint32_t light_id) {
    const std::string &folder = led_folder();
    return folder.empty() ? simulated_light_service::turn_off(light_id)
                          : led_class::turn_off(folder, light_id);
}
