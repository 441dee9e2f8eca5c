// The LED class service through the library, over a fake folder of 64 LEDs:
// listing them, and a steady turn_on_light of a single-colour LED, of a
// multicolour LED and of a group of three single-colour LEDs. Each call opens and reads real files,
// so the time is mostly the kernel's; led_class_syscalls.sh counts the system calls.
// And in pairs, with 64 and with 1024 LEDs present, the steady switch of the
// single-colour LED beside the same switch made by least_calls.c, a C
// program with the fewest system calls that keep the same contract.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "fake_leds.hpp"
#include "least_calls.h"
#include "light_ffi.h"
#include "light_service.h"
#include "pairs.hpp"
#include "ratio_report.hpp"

namespace {

// The largest ratio of the library's time to the C program's.
constexpr double kMaxRatio = 1.15;
constexpr std::uint32_t kOrange = 0xFF8800;

std::int32_t count_records(void *context_a, void *, const OrvLightInfoOfC *, std::uint64_t size) {
    *static_cast<std::uint64_t *>(context_a) = size / sizeof(OrvLightInfoOfC);
    return 0;
}

void get_light_info_64(benchmark::State &state, const bench::FakeLeds *leds) {
    leds->show(64);
    std::uint64_t lights = 0;
    for (auto _ : state) {
        if (get_light_info(&count_records, &lights, nullptr) != 0 || lights != 65) {
            state.SkipWithError("get_light_info failed");
        }
    }
}

void turn_on_steady(benchmark::State &state, const bench::FakeLeds *leds, int present,
                    std::uint32_t id) {
    leds->show(present);
    const LightEffect orange = {{kOrange}, LIGHT_EFFECT_STEADY, 0, 0};
    for (auto _ : state) {
        if (turn_on_light(id, &orange) != 0) {
            state.SkipWithError("turn_on_light failed");
        }
    }
}

void least_calls_steady(benchmark::State &state, const bench::FakeLeds *leds, int present,
                        std::uint32_t id) {
    leds->show(present);
    const std::string folder = leds->folder();
    for (auto _ : state) {
        if (least_calls_turn_on(folder.c_str(), id, kOrange) != 0) {
            state.SkipWithError("least_calls_turn_on failed");
        }
    }
}

}  // namespace

int main(int argc, char **argv) {
    benchmark::Initialize(&argc, argv);
    const bench::FakeLeds leds;
    benchmark::RegisterBenchmark("led_class/get_light_info/64", get_light_info_64, &leds);
    benchmark::RegisterBenchmark("led_class/turn_on_light/steady/single_colour", turn_on_steady,
                                 &leds, 64, leds.single_colour());
    benchmark::RegisterBenchmark("led_class/turn_on_light/steady/multicolour", turn_on_steady,
                                 &leds, 64, leds.multicolour());
    benchmark::RegisterBenchmark("led_class/turn_on_light/steady/group", turn_on_steady, &leds, 64,
                                 leds.group());
    for (const int present : {64, 1024}) {
        const std::string name = "led_class/steady/" + std::to_string(present);
        bench::note_pair({name, {}, 0, kMaxRatio});
        benchmark::RegisterBenchmark((name + "/library").c_str(), turn_on_steady, &leds, present,
                                     leds.single_colour());
        benchmark::RegisterBenchmark((name + "/direct").c_str(), least_calls_steady, &leds, present,
                                     leds.single_colour());
    }
    bench::RatioReport report;
    benchmark::RunSpecifiedBenchmarks(&report);
    benchmark::Shutdown();
    return report.failed() ? 1 : 0;
}
