// The light service's operations, as C++ callers on the device call them.
// Every operation but OrvLightEffect::from_ptr returns a status: 0 for success,
// one of the LIGHT_SERVICE_* codes otherwise.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "light_service.h"

// One light: its name (any bytes, any length, no terminator relied on) and
// its three words, in the order light_service.h describes.
struct OrvLightInfo {
    std::string name;
    std::uint32_t first_value = 0;
    std::uint32_t second_value = 0;
    std::uint32_t third_value = 0;
};

// An effect for turn_on, made only from a caller's effect record pointer. The
// record is read by turn_on, which answers LIGHT_SERVICE_BAD_EFFECT for a null
// or unusable one, so making the value costs nothing and cannot fail.
class OrvLightEffect {
  public:
    static constexpr OrvLightEffect from_ptr(const void *effect) noexcept {
        return OrvLightEffect(effect);
    }

    [[nodiscard]] constexpr const void *record() const noexcept { return record_; }

  private:
    constexpr explicit OrvLightEffect(const void *record) noexcept : record_(record) {}

    const void *record_;
};

// Appends one element per light to lights, in the device's order.
std::int32_t get_info(std::vector<OrvLightInfo> &lights);

std::int32_t turn_on(std::uint32_t light_id, OrvLightEffect effect);

// Takes the colours whatever the outcome.
std::int32_t turn_on_multi(std::uint32_t light_id, std::vector<LightColorValue> colors);

std::int32_t turn_off(std::uint32_t light_id);
