// Fuzzes turn_on_multi_lights against a model of what the service receives,
// what comes back and what is logged.
//
// Input, little-endian:
//   u32  light id
//   i32  the status turn_on_multi answers
//   u8   flags: bit 0 passes no colours (a null pointer), bit 1 asks for a
//        count of 2^61 or more, which must be refused unread
//   u64  the count: with bit 1, 2^61 plus this modulo 7 * 2^61; otherwise
//        this modulo one more than the colours that follow
//   then u32 colour values until the input ends
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <optional>
#include <vector>

#include "expect.hpp"
#include "input.hpp"
#include "light_ffi.h"
#include "light_service_control.hpp"
#include "nivlo_control.hpp"

namespace {

using simulated_light_service::Operation;

constexpr std::uint64_t kCountLimit = std::uint64_t{1} << 61;

// A page that any read faults on: the colours of a call that must be refused.
const LightColorValue *unreadable() {
    static void *const page = [] {
        void *mapped = mmap(nullptr, static_cast<std::size_t>(sysconf(_SC_PAGESIZE)), PROT_NONE,
                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        fuzz::expect(mapped != MAP_FAILED, "an unreadable page");
        return mapped;
    }();
    return static_cast<const LightColorValue *>(page);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const std::uint32_t light_id = input.u32();
    const std::int32_t status = input.i32();
    const std::uint8_t flags = input.byte();
    const bool no_colours = (flags & 1) != 0;
    const bool huge = (flags & 2) != 0;
    const std::uint64_t count_bits = input.u64();
    std::vector<std::uint32_t> values;
    while (input.left() > 0) {
        values.push_back(input.u32());
    }
    const std::uint64_t count =
        huge ? kCountLimit + count_bits % (7 * kCountLimit) : count_bits % (values.size() + 1);
    const bool refused = huge || (no_colours && count > 0);

    // Exactly count values, so that a read past them is caught.
    const std::unique_ptr<LightColorValue[]> colours(huge ? nullptr : new LightColorValue[count]);
    for (std::uint64_t i = 0; !huge && i < count; ++i) {
        colours[i].rgb = values[i];
    }
    const LightColorValue *passed = no_colours ? nullptr : huge ? unreadable() : colours.get();

    simulated_light_service::reset();
    simulated_light_service::script_status(Operation::turn_on_multi, status);
    nivlo_stand_in::reset({});

    const std::int32_t returned = turn_on_multi_lights(light_id, passed, count);

    const auto received = simulated_light_service::received(Operation::turn_on_multi);
    const char *prefix = "turn_on_multi_lights failed, ret = ";
    if (refused) {
        fuzz::expect(returned == LIGHT_FFI_INVALID_ARGUMENT, "the refusal's status");
        fuzz::expect(received.calls == 0, "a refused call never reaches the service");
        fuzz::expect_log("PL", fuzz::status_text(prefix, LIGHT_FFI_INVALID_ARGUMENT, false));
        return 0;
    }
    fuzz::expect(received.calls == 1, "one call of turn_on_multi");
    fuzz::expect(received.light_id == light_id, "the light id unchanged");
    fuzz::expect(received.colors.size() == count, "the colour count");
    for (std::uint64_t i = 0; i < count; ++i) {
        fuzz::expect(received.colors[i].rgb == values[i], "each colour bit for bit, in order");
    }
    fuzz::expect(returned == status, "the service's status returned");
    if (status != 0) {
        fuzz::expect_log("PL", fuzz::status_text(prefix, status, false));
    } else {
        fuzz::expect_log("", std::nullopt);
    }
    return 0;
}
