// get_light_info, whose callback keeps a copy of the records, beside a caller
// that asks get_info itself and copies each light into a record of its own.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks.hpp"
#include "light_ffi.h"
#include "light_service.hpp"
#include "pairs.hpp"

namespace bench {
namespace {

// The caller's storage for the records: both sides write into it, so neither
// pays for the caller's own allocation.
struct Kept {
    std::array<OrvLightInfoOfC, kMaxCount> records;
    std::uint64_t size = 0;
};

std::int32_t keep(void *context_a, void *, const OrvLightInfoOfC *records, std::uint64_t size) {
    auto &kept = *static_cast<Kept *>(context_a);
    if (size != 0) {
        std::memcpy(kept.records.data(), records, size);
    }
    kept.size = size;
    return 0;
}

std::int32_t copy_directly(Kept &kept) {
    std::vector<OrvLightInfo> lights;
    const std::int32_t status = get_info(lights);
    OrvLightInfoOfC *record = kept.records.data();
    for (const OrvLightInfo &light : lights) {
        *record = OrvLightInfoOfC{};
        std::memcpy(record->name, light.name.data(),
                    std::min(light.name.size(), sizeof record->name));
        record->first_value = light.first_value;
        record->second_value = light.second_value;
        record->third_value = light.third_value;
        ++record;
    }
    kept.size = lights.size() * sizeof(OrvLightInfoOfC);
    return status;
}

}  // namespace

void register_light_info() {
    static Kept kept;
    for (const std::size_t count : kCounts) {
        register_pair(
            {.name = "get_light_info/" + std::to_string(count),
             .scene = {.lights = count},
             .max_ratio = count >= 16 ? std::optional(kMaxRatio) : std::nullopt},
            [] { return get_light_info(keep, &kept, nullptr); },
            [] { return copy_directly(kept); });
    }
}

}  // namespace bench
