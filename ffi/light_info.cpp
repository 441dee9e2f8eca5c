// get_light_info: the light list, handed to the caller as C records.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

#include "failure_log.hpp"
#include "light_ffi.h"
#include "light_service.hpp"

namespace {

constexpr light_ffi::LogText kCallbackFailed = "alloc_c_mem failed";

// Stands for an empty record array: non-null, aligned, and never read.
const OrvLightInfoOfC *no_records() noexcept {
    return reinterpret_cast<const OrvLightInfoOfC *>(std::uintptr_t{4});  // NOLINT: never read
}

// Copies the first 16 bytes of name into a zero-filled field. Each size class
// takes two fixed-size copies that may overlap, so no byte-by-byte loop and no
// call into the C runtime is needed for the 16 bytes.
void copy_name(char (&field)[16], std::string_view name) noexcept {
    const char *from = name.data();
    const std::size_t size = name.size();
    if (size >= 8) {
        const std::size_t end = size < sizeof field ? size : sizeof field;
        std::memcpy(field, from, 8);
        std::memcpy(field + end - 8, from + end - 8, 8);
    } else if (size >= 4) {
        std::memcpy(field, from, 4);
        std::memcpy(field + size - 4, from + size - 4, 4);
    } else if (size >= 2) {
        std::memcpy(field, from, 2);
        std::memcpy(field + size - 2, from + size - 2, 2);
    } else if (size == 1) {
        field[0] = from[0];
    }
}

// make_unique_for_overwrite, which libc++ 14 lacks: new[] of a trivial type
// leaves the array uninitialised.
std::unique_ptr<OrvLightInfoOfC[]> uninitialised_records(std::size_t count) {
    return std::unique_ptr<OrvLightInfoOfC[]>(new OrvLightInfoOfC[count]);
}

// One allocation of exactly one record per light, none for no light. Each
// record is written whole, a zero name and the three words, before its name is
// copied over it, so the array needs no clearing first.
std::unique_ptr<OrvLightInfoOfC[]> to_records(const std::vector<OrvLightInfo> &lights) {
    if (lights.empty()) {
        return nullptr;
    }
    std::unique_ptr<OrvLightInfoOfC[]> records = uninitialised_records(lights.size());
    OrvLightInfoOfC *record = records.get();
    for (const OrvLightInfo &light : lights) {
        *record = {.name = {},
                   .first_value = light.first_value,
                   .second_value = light.second_value,
                   .third_value = light.third_value};
        copy_name(record->name, light.name);
        ++record;
    }
    return records;
}

}  // namespace

extern "C" std::int32_t get_light_info(AllocCMemCallback alloc_c_mem, void *context_a,
                                       void *context_b) noexcept {
    if (alloc_c_mem == nullptr) [[unlikely]] {
        light_ffi::log_failure_text(kCallbackFailed);
        return LIGHT_FFI_INVALID_ARGUMENT;
    }

    std::vector<OrvLightInfo> lights;
    if (const std::int32_t status = get_info(lights); status != 0) [[unlikely]] {
        // The list is released after the line, so no tail call could end here;
        // the writer that returns nothing costs least.
        light_ffi::log_failure("get_info failed, ret = ", status);
        return status;
    }

    // Declared after lights, so the records are released first.
    const std::unique_ptr<const OrvLightInfoOfC[]> records = to_records(lights);
    const std::int32_t result =
        alloc_c_mem(context_a, context_b, records ? records.get() : no_records(),
                    lights.size() * sizeof(OrvLightInfoOfC));
    if (result != 0) {
        light_ffi::log_failure_text(kCallbackFailed);
    }
    return result;
}
