#include "stand_ins.hpp"

#include <array>
#include <string>
#include <vector>

#include "light_service.hpp"
#include "light_service_control.hpp"
#include "nivlo_control.hpp"

namespace bench {
namespace {

// Names of each length class that the record's name copy tells apart below
// 16 bytes (a longer name takes the same copies as one of 8 to 15 bytes). All
// fit inside a std::string, so the service allocates nothing per light, and
// what get_light_info adds to the list shows up undisturbed by the heap.
constexpr std::array<const char *, 4> kNames = {"fan", "power", "notification", "keyboard-light"};

std::vector<OrvLightInfo> make_lights(std::size_t count) {
    std::vector<OrvLightInfo> lights;
    lights.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        const auto id = static_cast<std::uint32_t>(i + 1);
        lights.push_back({kNames[i % kNames.size()], id, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK, 3});
    }
    return lights;
}

}  // namespace

void set_scene(const Scene &scene) {
    simulated_light_service::benchmark_mode(scene.status, make_lights(scene.lights));
    nivlo_stand_in::reset(
        {.private_switch = scene.private_switch, .print = false, .record = false});
}

const LightColorValue *colors() {
    static const std::vector<LightColorValue> values = [] {
        std::vector<LightColorValue> made(kMaxCount);
        for (std::size_t i = 0; i < made.size(); ++i) {
            made[i].rgb = static_cast<std::uint32_t>(i * 0x010203) & 0xFFFFFF;
        }
        return made;
    }();
    return values.data();
}

}  // namespace bench
