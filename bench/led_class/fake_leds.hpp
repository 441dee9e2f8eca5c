// A fake LED class folder of 64 LEDs in a temporary folder, with
// LIGHT_SERVICE_LEDS pointing at it: every fourth a multicolour LED with red,
// green and blue parts, the last three single-colour LEDs of one group, every
// LED with the timer and the pattern triggers and their files, and no trigger
// active. Made before the first call into
// the library, removed when the value goes. The folder may show more LEDs
// (show), the same 64 and as many more single-colour ones as asked.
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
    [[nodiscard]] std::uint32_t single_colour() const { return single_.id; }
    [[nodiscard]] std::uint32_t multicolour() const { return multi_.id; }
    [[nodiscard]] std::uint32_t group() const { return group_; }

    // Makes a trigger other than none the active one of the LED with this
    // id (one of the three above; each part of the group), as a blink or a
    // system trigger leaves it.
    void activate_trigger(std::uint32_t id) const;

    // The folder LIGHT_SERVICE_LEDS names, a link to a folder of this many
    // LEDs, 64 at first: the 64 above and, past them, single-colour LEDs
    // like the others, made the first time they are asked for.
    [[nodiscard]] std::string folder() const { return root_ + "/leds"; }
    void show(int leds) const;

  private:
    struct Listed {
        std::uint32_t id = 0;
        std::string name;
    };
    std::string root_;
    Listed single_;
    Listed multi_;
    std::uint32_t group_ = 0;
};

}  // namespace bench
