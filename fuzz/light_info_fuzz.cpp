// Fuzzes get_light_info against a model of the records and lines it owes.
//
// Input, little-endian:
//   i32  the status get_info answers
//   i32  the result the callback answers
//   then lights until the input ends, each:
//     u8   name length, taken modulo 65 (0 to 64)
//     that many name bytes, any values
//     u32  first word, u32 second word, u32 third word
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "expect.hpp"
#include "input.hpp"
#include "light_ffi.h"
#include "light_service_control.hpp"
#include "nivlo_control.hpp"

namespace {

// A light's record, byte by byte: the name's first 16 bytes then zeros, and
// the three words in the machine's own byte order.
void append_record(std::vector<unsigned char> &bytes, const OrvLightInfo &light) {
    for (std::size_t i = 0; i < 16; ++i) {
        bytes.push_back(i < light.name.size() ? static_cast<unsigned char>(light.name[i]) : 0);
    }
    for (const std::uint32_t word : {light.first_value, light.second_value, light.third_value}) {
        unsigned char word_bytes[4];
        std::memcpy(word_bytes, &word, sizeof word);
        bytes.insert(bytes.end(), word_bytes, word_bytes + 4);
    }
}

struct Callback {
    std::vector<unsigned char> expected;
    std::int32_t result = 0;
    int calls = 0;

    static std::int32_t call(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                             std::uint64_t records_size) {
        auto &self = *static_cast<Callback *>(context_a);
        ++self.calls;
        fuzz::expect(context_b == &self.expected, "context_b passed through");
        fuzz::expect(records != nullptr, "records never null");
        fuzz::expect(!self.expected.empty() || reinterpret_cast<std::uintptr_t>(records) == 4,
                     "an empty list at the address 4");
        fuzz::expect(records_size == self.expected.size(), "records_size");
        fuzz::expect(records_size == 0 ||
                         std::memcmp(records, self.expected.data(), self.expected.size()) == 0,
                     "record bytes");
        return self.result;
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::int32_t status = input.i32();
    Callback callback;
    callback.result = input.i32();
    std::vector<OrvLightInfo> lights;
    while (input.left() > 0) {
        OrvLightInfo light;
        light.name = input.bytes(input.byte() % 65);
        light.first_value = input.u32();
        light.second_value = input.u32();
        light.third_value = input.u32();
        append_record(callback.expected, light);
        lights.push_back(std::move(light));
    }

    simulated_light_service::reset();
    simulated_light_service::script_lights(std::move(lights));
    simulated_light_service::script_status(simulated_light_service::Operation::get_info, status);
    nivlo_stand_in::reset({});

    const std::int32_t returned = get_light_info(&Callback::call, &callback, &callback.expected);

    fuzz::expect(
        simulated_light_service::received(simulated_light_service::Operation::get_info).calls == 1,
        "one call of get_info");
    if (status != 0) {
        fuzz::expect(returned == status, "the service's status returned");
        fuzz::expect(callback.calls == 0, "no callback after a failing service");
        fuzz::expect_log("PL", fuzz::status_text("get_info failed, ret = ", status, false));
    } else {
        fuzz::expect(returned == callback.result, "the callback's result returned");
        fuzz::expect(callback.calls == 1, "one callback");
        if (callback.result != 0) {
            fuzz::expect_log("L", "alloc_c_mem failed");
        } else {
            fuzz::expect_log("", std::nullopt);
        }
    }
    return 0;
}
