// The LED class service through the library, over a fake folder of 64 LEDs:
// listing them, and a steady turn_on_light of a single-colour LED, of a
// multicolour LED and of a group of three single-colour LEDs. Each call opens and reads real files,
// so the time is mostly the kernel's; led_class_syscalls.sh counts the system calls.
#include <benchmark/benchmark.h>

#include <vector>

#include "fake_leds.hpp"
#include "light_ffi.h"
#include "light_service.h"

namespace {

std::int32_t count_records(void *context_a, void *, const OrvLightInfoOfC *, std::uint64_t size) {
    *static_cast<std::uint64_t *>(context_a) = size / sizeof(OrvLightInfoOfC);
    return 0;
}

void get_light_info_64(benchmark::State &state) {
    std::uint64_t lights = 0;
    for (auto _ : state) {
        if (get_light_info(&count_records, &lights, nullptr) != 0 || lights != 65) {
            state.SkipWithError("get_light_info failed");
        }
    }
}

void turn_on_steady(benchmark::State &state, std::uint32_t id) {
    const LightEffect orange = {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0};
    for (auto _ : state) {
        if (turn_on_light(id, &orange) != 0) {
            state.SkipWithError("turn_on_light failed");
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const bench::FakeLeds leds;
    benchmark::RegisterBenchmark("led_class/get_light_info/64", get_light_info_64);
    benchmark::RegisterBenchmark("led_class/turn_on_light/steady/single_colour", turn_on_steady,
                                 leds.single_colour());
    benchmark::RegisterBenchmark("led_class/turn_on_light/steady/multicolour", turn_on_steady,
                                 leds.multicolour());
    benchmark::RegisterBenchmark("led_class/turn_on_light/steady/group", turn_on_steady,
                                 leds.group());
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
