// The fixture every test of the library starts from, and what a line looks like.
#pragma once

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "light_ffi.h"
#include "light_service_control.hpp"
#include "nivlo_control.hpp"

namespace nivlo_stand_in {
inline void PrintTo(const Line &line, std::ostream *out) {
    *out << "{" << line.type << ", " << line.level << ", 0x" << std::hex << line.domain << std::dec
         << ", \"" << line.tag << "\", \"" << line.message << "\"}";
}
}  // namespace nivlo_stand_in

namespace test_support {

using simulated_light_service::Operation;

// Both stand-ins fresh: the built-in device, both switches off, every log
// line and call recorded, nothing printed.
class StandInTest : public ::testing::Test {
  protected:
    void SetUp() override {
        simulated_light_service::reset();
        nivlo_stand_in::reset({});
    }
};

// A line as the library must write it: only the message varies.
inline nivlo_stand_in::Line failure_line(std::string message) {
    return {3, 6, 0xD002500, "light_ffi", std::move(message)};
}

// A callback that copies what it is given and answers a set result.
struct CallbackRecord {
    std::int32_t result = 0;
    int calls = 0;
    void *context_a = nullptr;
    void *context_b = nullptr;
    const OrvLightInfoOfC *records = nullptr;  // only an address once the call has returned
    std::uint64_t records_size = 0;
    std::vector<unsigned char> bytes = {};

    static std::int32_t callback(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                                 std::uint64_t records_size) {
        auto &self = *static_cast<CallbackRecord *>(context_a);
        ++self.calls;
        self.context_a = context_a;
        self.context_b = context_b;
        self.records = records;
        self.records_size = records_size;
        const auto *first = reinterpret_cast<const unsigned char *>(records);
        self.bytes.assign(first, first + records_size);
        return self.result;
    }

    // Record i of the copy; the records themselves are gone once the call has
    // returned. A record past the end of the copy reads as all zeros.
    OrvLightInfoOfC copied(std::size_t i) const {
        OrvLightInfoOfC copy{};
        if ((i + 1) * sizeof copy <= bytes.size()) {
            std::memcpy(&copy, bytes.data() + i * sizeof copy, sizeof copy);
        }
        return copy;
    }
};

// Each entry point whose failure line has the status form, called with
// arguments that reach its service operation.
struct StatusFormCall {
    const char *name;
    Operation operation;
    std::string prefix;
    std::function<std::int32_t()> call;
};

inline const std::vector<StatusFormCall> &status_form_calls() {
    static const LightEffect effect = {{0xFFFFFF}, LIGHT_EFFECT_STEADY, 0, 0};
    static const LightColorValue colors[] = {{0x00FF00}, {0x0000FF}};
    static const std::vector<StatusFormCall> calls = {
        {"get_light_info", Operation::get_info, "get_info failed, ret = ",
         [] {
             CallbackRecord record;
             return get_light_info(&CallbackRecord::callback, &record, nullptr);
         }},
        {"turn_on_light", Operation::turn_on,
         "turn_on_light failed, ret = ", [] { return turn_on_light(2, &effect); }},
        {"turn_on_multi_lights", Operation::turn_on_multi,
         "turn_on_multi_lights failed, ret = ", [] { return turn_on_multi_lights(2, colors, 2); }},
        {"turn_off_light", Operation::turn_off,
         "turn_off_light failed, ret = ", [] { return turn_off_light(2); }},
    };
    return calls;
}

}  // namespace test_support
