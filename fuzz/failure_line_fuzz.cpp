// Fuzzes the failure line: every one of the five lines, under every setting
// of the privacy switch and debug mode, against a model of its text and of
// the questions put to the log service.
//
// Input, little-endian:
//   u8   which call fails, modulo 5: 0 get_info, 1 turn_on, 2 turn_on_multi,
//        3 turn_off (each a status-form line), 4 the callback (the plain line)
//   i32  the status the service answers, or the callback's result
//   u8   bit 0 the privacy switch, bit 1 debug mode
#include <cstddef>
#include <cstdint>
#include <optional>

#include "expect.hpp"
#include "input.hpp"
#include "light_ffi.h"
#include "light_service_control.hpp"
#include "nivlo_control.hpp"

namespace {

using simulated_light_service::Operation;

struct Failing {
    Operation operation;
    const char *prefix;  // null for the plain line
};

constexpr Failing kFailing[] = {
    {Operation::get_info, "get_info failed, ret = "},
    {Operation::turn_on, "turn_on_light failed, ret = "},
    {Operation::turn_on_multi, "turn_on_multi_lights failed, ret = "},
    {Operation::turn_off, "turn_off_light failed, ret = "},
    {Operation::get_info, nullptr},
};

std::int32_t answer(void *context, void *, const OrvLightInfoOfC *, std::uint64_t) {
    return *static_cast<const std::int32_t *>(context);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const Failing failing = kFailing[input.byte() % 5];
    const std::int32_t status = input.i32();
    const std::uint8_t switches = input.byte();
    const bool private_switch = (switches & 1) != 0;
    const bool debug = (switches & 2) != 0;

    simulated_light_service::reset();
    nivlo_stand_in::reset({.private_switch = private_switch, .debug = debug});
    std::int32_t callback_result = 0;
    if (failing.prefix == nullptr) {
        callback_result = status;
    } else {
        simulated_light_service::script_status(failing.operation, status);
    }

    const LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};
    const LightColorValue colour = {0xFFFFFF};
    std::int32_t returned = 0;
    switch (failing.operation) {
        case Operation::get_info:
            returned = get_light_info(&answer, &callback_result, nullptr);
            break;
        case Operation::turn_on:
            returned = turn_on_light(2, &effect);
            break;
        case Operation::turn_on_multi:
            returned = turn_on_multi_lights(2, &colour, 1);
            break;
        case Operation::turn_off:
            returned = turn_off_light(2);
            break;
    }

    fuzz::expect(returned == status, "the failing status returned");
    if (status == 0) {
        fuzz::expect_log("", std::nullopt);
    } else if (failing.prefix == nullptr) {
        fuzz::expect_log("L", "alloc_c_mem failed");
    } else {
        fuzz::expect_log(private_switch ? "PDL" : "PL",
                         fuzz::status_text(failing.prefix, status, private_switch && !debug));
    }
    return 0;
}
