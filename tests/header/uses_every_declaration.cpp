// Uses every declaration of light_ffi.h the way a C++ caller does, in C++
// that every standard from C++11 on accepts. It is compiled, never run.
#include <cstddef>
#include <cstdint>

#include "light_ffi.h"

#if LIGHT_FFI_VERSION_MAJOR < 1 || LIGHT_FFI_VERSION_MINOR < 0 || LIGHT_FFI_VERSION_PATCH < 0
#error "light_ffi.h gives no version"
#endif

namespace {

// Nothing that crosses the boundary may throw.
static_assert(noexcept(get_light_info(nullptr, nullptr, nullptr)), "get_light_info is noexcept");
static_assert(noexcept(turn_on_light(0, nullptr)), "turn_on_light is noexcept");
static_assert(noexcept(turn_on_multi_lights(0, nullptr, 0)), "turn_on_multi_lights is noexcept");
static_assert(noexcept(turn_off_light(0)), "turn_off_light is noexcept");

// The colour value's layout is the light service's; a caller that has only
// this header can still pass an empty list.
const LightColorValue *const no_colors = nullptr;

std::int32_t count_lights(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                          std::uint64_t records_size) {
    auto &count = *static_cast<std::uint64_t *>(context_a);
    static_cast<void>(context_b);
    count = records_size / sizeof(OrvLightInfoOfC);
    if (count != 0 && records->name[0] == '\0') {
        return records->first_value == records->second_value
                   ? 1
                   : static_cast<std::int32_t>(records->third_value);
    }
    return 0;
}

}  // namespace

int main() {
    std::uint64_t count = 0;
    const AllocCMemCallback callback = count_lights;
    std::int32_t status = get_light_info(callback, &count, nullptr);
    if (status == LIGHT_FFI_INVALID_ARGUMENT || count == 0) {
        return 1;
    }
    status = turn_on_light(1, nullptr);
    if (status == 0) {
        status = turn_on_multi_lights(1, no_colors, 0);
    }
    if (status == 0) {
        status = turn_off_light(1);
    }
    return status == 0 ? 0 : 1;
}
