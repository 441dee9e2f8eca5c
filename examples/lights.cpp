// Lists the lights, then switches the first light that shows colours on in
// orange and off again. A failing call throws light_ffi::error.
#include <cstdio>

#include "light_ffi.hpp"

int main() try {
    const auto lights = light_ffi::lights();
    for (const light_ffi::light &light : lights) {
        std::printf("light %u: %s\n", light.id, light.name.c_str());
    }
    for (const light_ffi::light &light : lights) {
        if (light.capabilities.color()) {
            light_ffi::turn_on(light, light_ffi::effect::steady(0xFF8800));
            light_ffi::turn_off(light);
            std::printf("switched light %u on and off\n", light.id);
            return 0;
        }
    }
    std::fprintf(stderr, "no light shows colours\n");
    return 1;
} catch (const light_ffi::error &error) {
    std::fprintf(stderr, "%s\n", error.what());  // "turn_on_light: no such light"
    return 1;
}
