// A fake LED class folder of 64 LEDs in a temporary folder, with
// LIGHT_SERVICE_LEDS pointing at it: every fourth a multicolour LED with red,
// green and blue parts, the last three single-colour LEDs of one group, every
// LED with the timer trigger and its delays. Made before the first call into
// the library, removed when the value goes.
#pragma once

#include <cstdint>
#include <string>

namespace bench {

class FakeLeds {
  public:
    FakeLeds();
    FakeLeds(const FakeLeds &) = delete;
    FakeLeds &operator=(const FakeLeds &) = delete;
    ~FakeLeds();

    // The ids of one single-colour and one multicolour LED, and of the group,
    // as listed.
    [[nodiscard]] std::uint32_t single_colour() const { return single_; }
    [[nodiscard]] std::uint32_t multicolour() const { return multi_; }
    [[nodiscard]] std::uint32_t group() const { return group_; }

  private:
    std::string root_;
    std::uint32_t single_ = 0;
    std::uint32_t multi_ = 0;
    std::uint32_t group_ = 0;
};

}  // namespace bench
