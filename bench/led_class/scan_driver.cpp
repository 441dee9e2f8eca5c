// Makes CALLS steady switches of the fake folder's single-colour LED with
// LEDS present (64 or more), through the library or through least_calls.c,
// for led_class_scan.sh to count their instructions under callgrind.
// Usage: led_class_scan_driver library|least-calls LEDS CALLS
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_leds.hpp"
#include "least_calls.h"
#include "light_ffi.h"
#include "light_service.h"

int main(int argc, char **argv) {
    if (argc != 4) {
        return 2;
    }
    const bool library = std::strcmp(argv[1], "library") == 0;
    if (!library && std::strcmp(argv[1], "least-calls") != 0) {
        return 2;
    }
    const int present = std::atoi(argv[2]);
    const long calls = std::strtol(argv[3], nullptr, 10);
    const bench::FakeLeds leds;
    leds.show(present);
    const std::string folder = leds.folder();
    const std::uint32_t id = leds.single_colour();
    const LightEffect orange = {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0};
    for (long i = 0; i < calls; ++i) {
        const std::int32_t status = library ? turn_on_light(id, &orange)
                                            : least_calls_turn_on(folder.c_str(), id, 0xFF8800);
        if (status != 0) {
            return 1;
        }
    }
    return 0;
}
