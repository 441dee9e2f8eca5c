// Uses every name of light_ffi.hpp the way a C++ caller does, each template
// with every kind of colour range it takes, in C++ that C++17 and later
// accept. It is compiled, never run.
#include <array>
#include <cstdint>
#include <cstdio>
#include <string>
#include <system_error>
#include <type_traits>
#include <vector>
#if __cplusplus >= 202002L
#include <span>
#endif

#include "light_ffi.hpp"

namespace {

// The static_asserts below only name it in operands that are never evaluated; switch_every_way and
// main hand it to real calls.
std::error_code ec;

// What may not throw, says so.
#define some_light std::declval<const light_ffi::light &>()
// std::declval gives a const reference without needing a constructor, is itself noexcept, and may
// stand only in unevaluated operands, so these names are undefined again once the asserts are
// done.
#define some_effect std::declval<const light_ffi::effect &>()
#define some_colors std::declval<const std::vector<std::uint32_t> &>()
static_assert(noexcept(light_ffi::lights(ec)));
static_assert(noexcept(light_ffi::turn_on(1, some_effect, ec)));
static_assert(noexcept(light_ffi::turn_on(some_light, some_effect, ec)));
static_assert(noexcept(light_ffi::turn_on_multi(1, nullptr, 0, ec)));
static_assert(noexcept(light_ffi::turn_on_multi(some_light, nullptr, 0, ec)));
static_assert(noexcept(light_ffi::turn_on_multi(1, some_colors, ec)));
static_assert(noexcept(light_ffi::turn_on_multi(some_light, some_colors, ec)));
static_assert(noexcept(light_ffi::turn_off(1, ec)));
static_assert(noexcept(light_ffi::turn_off(some_light, ec)));
static_assert(noexcept(light_ffi::category()));
static_assert(noexcept(light_ffi::effect::steady(0)));
static_assert(noexcept(light_ffi::effect::blink(0, 1, 1)));
static_assert(noexcept(light_ffi::effect::breathe(0, 1, 1)));
static_assert(noexcept(some_effect.native()));
static_assert(noexcept(some_light.capabilities.color()));
static_assert(noexcept(some_light.capabilities.blink()));
static_assert(noexcept(some_light.capabilities.breathe()));
static_assert(noexcept(some_light.capabilities.name_cut()));
static_assert(noexcept(std::declval<const light_ffi::error &>().status()));
static_assert(noexcept(std::declval<const light_ffi::error &>().call()));
#undef some_light
#undef some_effect
#undef some_colors
// The list's callback, which the library calls: nothing may leave it.
static_assert(noexcept(light_ffi::detail::copy_lights(nullptr, nullptr, nullptr, 0)));

// An error is a std::system_error, caught as one.
static_assert(std::is_base_of_v<std::system_error, light_ffi::error>);

// An effect is the record the service reads, built at compile time.
constexpr LightEffect kBlink = light_ffi::effect::blink(0xFF8800, 200, 800).native();
// The two times differ, so swapping on_ms and off_ms in blink or native would fail here.
static_assert(kBlink.mode == LIGHT_EFFECT_BLINK && kBlink.on_ms == 200 && kBlink.off_ms == 800);

// Only a range of std::uint32_t is a colour range.
static_assert(light_ffi::detail::is_color_range<std::vector<std::uint32_t>>::value);
// Elements that would merely convert to std::uint32_t are not enough.
static_assert(!light_ffi::detail::is_color_range<std::vector<std::uint16_t>>::value);
// A bare pointer carries no length, so it needs the form that takes a count.
static_assert(!light_ffi::detail::is_color_range<const std::uint32_t *>::value);

// Mixes both ways to name a light, by id and by record, with both ways to learn of a failure. A
// light_ffi::error from a call without ec passes through to main's handler.
void switch_every_way(const light_ffi::light &light) {
    const std::uint32_t built_in[] = {0xFF0000, 0x00FF00};
    const std::array<std::uint32_t, 2> array = {0xFF0000, 0x00FF00};
    const std::vector<std::uint32_t> vector = {0xFF0000};
    light_ffi::turn_on(light.id, light_ffi::effect::breathe(0xFFFFFF, 1000, 1000));
    light_ffi::turn_on(light, light_ffi::effect::steady(0xFFFFFF), ec);
    // Here the array decays to a pointer and the count must match its two elements; the calls
    // without a count below take the length from the range itself.
    light_ffi::turn_on_multi(light.id, built_in, 2);
    light_ffi::turn_on_multi(light, built_in, 2, ec);
    light_ffi::turn_on_multi(light.id, built_in);
    light_ffi::turn_on_multi(light, array);
    light_ffi::turn_on_multi(light.id, vector, ec);
    light_ffi::turn_on_multi(light, vector, ec);
#if __cplusplus >= 202002L
    light_ffi::turn_on_multi(light.id, std::span<const std::uint32_t>(vector));
    // A default span has a null data pointer and size 0, and its elements are not const, unlike
    // the span above.
    light_ffi::turn_on_multi(light.id, std::span<std::uint32_t>(), ec);
#endif
    light_ffi::turn_off(light);
    light_ffi::turn_off(light.id, ec);
}

}  // namespace

int main() {
    try {
        for (const light_ffi::light &light : light_ffi::lights()) {
            const light_ffi::capabilities &can = light.capabilities;
            std::printf("%u %s %u %d%d%d%d\n", light.id, light.name.c_str(), light.zones,
                        can.color(), can.blink(), can.breathe(), can.name_cut());
            // A light with no capability bit set is printed but not switched.
            if (can.bits != 0) {
                switch_every_way(light);
            }
        }
        // With no ec to fill, a light_ffi::error from this call goes to the handler below and main
        // returns 1.
        light_ffi::turn_off(0);
    } catch (const light_ffi::error &error) {
        // Categories compare by address, so the last field stays empty only if the error carries
        // the very object category() returns.
        std::printf("%s: %d %s %s\n", error.call(), error.status(), error.what(),
                    error.code().category() == light_ffi::category() ? "" : "?");
        return 1;
    }
    // The && makes lights(ec) finish before ec is read. The result is 1 only for an empty list
    // together with an out-of-memory error; an empty list with another error, or none, gives 0.
    return light_ffi::lights(ec).empty() && ec == std::errc::not_enough_memory ? 1 : 0;
}
