// light_ffi.hpp: the C++ API over light_ffi.h, header-only.
//
// The four functions of the C interface with C++ types: the light list as a
// std::vector of light, an effect built by name, colours as 0x00RRGGBB words,
// and a failure as an exception or an error code. Every function makes exactly
// one call of the C interface and nothing else, so what light_ffi.h says of
// the calls holds here too: any thread, also concurrently, no state, and the
// one failure line in the platform log for each failing call.
//
// A status other than 0 throws light_ffi::error, whose code() is the status
// in light_ffi::category(); each function also has an overload that sets a
// std::error_code instead, and clears it on success, as std::filesystem does.
// No exception ever crosses into the library: the list is copied by a noexcept
// callback, which reports an allocation failure by its result, and lights()
// throws std::bad_alloc once the library has returned.
//
// The colour value and the effect record are the light service's
// (light_service.h, installed beside this header); a colour is its 0x00RRGGBB
// word, as on the host's light service.
#if !defined(__cplusplus) || __cplusplus < 201703L
#error "light_ffi.hpp needs C++17 or later"
#elif !defined(LIGHT_FFI_HPP)
#define LIGHT_FFI_HPP

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <new>
#include <string>
#include <system_error>
#include <type_traits>
#include <utility>
#include <vector>

#include "light_ffi.h"
#include "light_service.h"

namespace light_ffi {

// A light's capability word, the record's second word.
struct capabilities {
    std::uint32_t bits = 0;  // the record's whole word, unknown bits included

    bool color() const noexcept { return (bits & LIGHT_CAP_COLOR) != 0; }
    bool blink() const noexcept { return (bits & LIGHT_CAP_BLINK) != 0; }
    bool breathe() const noexcept { return (bits & LIGHT_CAP_BREATHE) != 0; }
    // The name is longer than the record holds: name has its first 16 bytes.
    bool name_cut() const noexcept { return (bits & LIGHT_CAP_NAME_CUT) != 0; }
};

// One light of the list, copied out of its record.
struct light {
    std::uint32_t id = 0;
    std::string name;  // the record's bytes up to 16, up to the first zero byte
    light_ffi::capabilities capabilities;
    std::uint32_t zones = 0;  // colour zones: the most colours turn_on_multi takes
};

// A LightEffect, built by its mode. The light service answers for its values:
// times of 0, a colour with its top byte set, or an effect the light lacks
// are its statuses, not refused here.
class effect {
  public:
    static constexpr effect steady(std::uint32_t rgb) noexcept {
        return effect({{rgb}, LIGHT_EFFECT_STEADY, 0, 0});
    }
    static constexpr effect blink(std::uint32_t rgb, std::uint32_t on_ms,
                                  std::uint32_t off_ms) noexcept {
        return effect({{rgb}, LIGHT_EFFECT_BLINK, on_ms, off_ms});
    }
    static constexpr effect breathe(std::uint32_t rgb, std::uint32_t on_ms,
                                    std::uint32_t off_ms) noexcept {
        return effect({{rgb}, LIGHT_EFFECT_BREATHE, on_ms, off_ms});
    }

    // The record turn_on_light is handed.
    constexpr const LightEffect &native() const noexcept { return native_; }

  private:
    constexpr explicit effect(LightEffect native) noexcept : native_(native) {}

    LightEffect native_;
};

namespace detail {

// The statuses in words; a status of no known meaning is given by its number.
class status_category final : public std::error_category {
  public:
    const char *name() const noexcept override { return "light_ffi"; }

    std::string message(int status) const override {
        switch (status) {
            case LIGHT_SERVICE_OK:
                return "success";
            case LIGHT_SERVICE_NO_SUCH_LIGHT:
                return "no such light";
            case LIGHT_SERVICE_BAD_EFFECT:
                return "unusable effect";
            case LIGHT_SERVICE_BAD_COLOR:
                return "unusable colours";
            case LIGHT_SERVICE_UNSUPPORTED:
                return "not supported by this light";
            case LIGHT_SERVICE_PERMISSION_DENIED:
                return "permission denied";
            case LIGHT_SERVICE_IO_ERROR:
                return "input/output error";
            case LIGHT_FFI_INVALID_ARGUMENT:
                return "invalid argument";
            default:
                return "unknown status " + std::to_string(status);
        }
    }

    // So that a status compares equal to the std::errc of the same meaning.
    std::error_condition default_error_condition(int status) const noexcept override {
        switch (status) {
            case LIGHT_SERVICE_NO_SUCH_LIGHT:
                return std::errc::no_such_device;
            case LIGHT_SERVICE_BAD_EFFECT:
            case LIGHT_SERVICE_BAD_COLOR:
            case LIGHT_FFI_INVALID_ARGUMENT:
                return std::errc::invalid_argument;
            case LIGHT_SERVICE_UNSUPPORTED:
                return std::errc::not_supported;
            case LIGHT_SERVICE_PERMISSION_DENIED:
                return std::errc::permission_denied;
            case LIGHT_SERVICE_IO_ERROR:
                return std::errc::io_error;
            default:
                return {status, *this};
        }
    }
};

}  // namespace detail

// The category of every status: name() is "light_ffi".
inline const std::error_category &category() noexcept {
    static const detail::status_category instance;
    return instance;
}

// A call that answered a status other than 0: code() is {status, category()},
// what() names the C function and says the status in words.
class error : public std::system_error {
  public:
    // call: the C function's name, a string that outlives the error.
    error(std::int32_t status, const char *call)
        : std::system_error(status, category(), call), call_(call) {}

    std::int32_t status() const noexcept { return code().value(); }
    const char *call() const noexcept { return call_; }  // "turn_on_light", ...

  private:
    const char *call_;
};

namespace detail {

inline void throw_on_failure(std::int32_t status, const char *call) {
    if (status != 0) {
        throw error(status, call);
    }
}

inline void set_status(std::error_code &ec, std::int32_t status) noexcept {
    if (status == 0) {
        ec.clear();
    } else {
        ec.assign(status, category());
    }
}

// What the callback copies the records into. out_of_memory tells the
// callback's failure apart from a status, whatever number either has.
struct light_copy {
    std::vector<light> lights;
    bool out_of_memory = false;
};

// The list's callback: copies every record into context_a's light_copy
// while the records live. Nothing may unwind into the library, so running out
// of memory is its result.
inline std::int32_t copy_lights(void *context_a, void * /*context_b*/,
                                const OrvLightInfoOfC *records,
                                std::uint64_t records_size) noexcept {
    auto &copy = *static_cast<light_copy *>(context_a);
    const auto count = static_cast<std::size_t>(records_size / sizeof(OrvLightInfoOfC));
    try {
        copy.lights.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            const OrvLightInfoOfC &record = records[i];
            const char *name_end = std::find(std::begin(record.name), std::end(record.name), '\0');
            copy.lights.push_back({record.first_value, std::string(record.name, name_end),
                                   capabilities{record.second_value}, record.third_value});
        }
    } catch (const std::bad_alloc &) {
        copy.out_of_memory = true;
        return 1;  // any result but 0 fails get_light_info
    }
    return 0;
}

// A colour array as the library takes it: a LightColorValue is the one word,
// which the library copies bit for bit.
static_assert(sizeof(LightColorValue) == sizeof(std::uint32_t) &&
                  alignof(LightColorValue) == alignof(std::uint32_t) &&
                  std::is_standard_layout<LightColorValue>::value,
              "LightColorValue is a 0x00RRGGBB word");
inline const LightColorValue *as_colors(const std::uint32_t *rgb) noexcept {
    return reinterpret_cast<const LightColorValue *>(rgb);
}

// A contiguous range of std::uint32_t: std::data gives a pointer to them.
template <class Colors, class = void>
struct is_color_range : std::false_type {};
template <class Colors>
struct is_color_range<Colors, std::void_t<decltype(std::data(std::declval<const Colors &>())),
                                          decltype(std::size(std::declval<const Colors &>()))> > {
    using data = decltype(std::data(std::declval<const Colors &>()));
    static constexpr bool value =
        std::is_pointer<data>::value &&
        std::is_same<std::remove_cv_t<std::remove_pointer_t<data> >, std::uint32_t>::value;
};

}  // namespace detail

// The lights, in the light service's order. Throws error for a failing
// status, std::bad_alloc when the copy could not be made.
inline std::vector<light> lights() {
    detail::light_copy copy;
    const std::int32_t status = get_light_info(&detail::copy_lights, &copy, nullptr);
    if (copy.out_of_memory) {
        throw std::bad_alloc();
    }
    detail::throw_on_failure(status, "get_light_info");
    return std::move(copy.lights);
}

// The same, a failure in ec and no lights: std::errc::not_enough_memory when
// the copy could not be made.
inline std::vector<light> lights(std::error_code &ec) noexcept {
    detail::light_copy copy;
    const std::int32_t status = get_light_info(&detail::copy_lights, &copy, nullptr);
    if (copy.out_of_memory) {
        ec = std::make_error_code(std::errc::not_enough_memory);
        return {};
    }
    detail::set_status(ec, status);
    return std::move(copy.lights);
}

// Switches light id on with an effect.
inline void turn_on(std::uint32_t id, const effect &e) {
    detail::throw_on_failure(turn_on_light(id, &e.native()), "turn_on_light");
}
inline void turn_on(std::uint32_t id, const effect &e, std::error_code &ec) noexcept {
    detail::set_status(ec, turn_on_light(id, &e.native()));
}
inline void turn_on(const light &l, const effect &e) {
    turn_on(l.id, e);
}
inline void turn_on(const light &l, const effect &e, std::error_code &ec) noexcept {
    turn_on(l.id, e, ec);
}

// Switches light id on with count colours, one a zone, 0x00RRGGBB each; rgb
// may be null when count is 0. The library copies them: they may go once the
// call has returned.
inline void turn_on_multi(std::uint32_t id, const std::uint32_t *rgb, std::size_t count) {
    detail::throw_on_failure(turn_on_multi_lights(id, detail::as_colors(rgb), count),
                             "turn_on_multi_lights");
}
inline void turn_on_multi(std::uint32_t id, const std::uint32_t *rgb, std::size_t count,
                          std::error_code &ec) noexcept {
    detail::set_status(ec, turn_on_multi_lights(id, detail::as_colors(rgb), count));
}
inline void turn_on_multi(const light &l, const std::uint32_t *rgb, std::size_t count) {
    turn_on_multi(l.id, rgb, count);
}
inline void turn_on_multi(const light &l, const std::uint32_t *rgb, std::size_t count,
                          std::error_code &ec) noexcept {
    turn_on_multi(l.id, rgb, count, ec);
}

// The same with any contiguous range of std::uint32_t: a std::vector, a
// std::array, a built-in array, a std::span.
template <class Colors, std::enable_if_t<detail::is_color_range<Colors>::value, int> = 0>
void turn_on_multi(std::uint32_t id, const Colors &rgb) {
    turn_on_multi(id, std::data(rgb), std::size(rgb));
}
template <class Colors, std::enable_if_t<detail::is_color_range<Colors>::value, int> = 0>
void turn_on_multi(std::uint32_t id, const Colors &rgb, std::error_code &ec) noexcept {
    turn_on_multi(id, std::data(rgb), std::size(rgb), ec);
}
template <class Colors, std::enable_if_t<detail::is_color_range<Colors>::value, int> = 0>
void turn_on_multi(const light &l, const Colors &rgb) {
    turn_on_multi(l.id, std::data(rgb), std::size(rgb));
}
template <class Colors, std::enable_if_t<detail::is_color_range<Colors>::value, int> = 0>
void turn_on_multi(const light &l, const Colors &rgb, std::error_code &ec) noexcept {
    turn_on_multi(l.id, std::data(rgb), std::size(rgb), ec);
}

// Switches light id off.
inline void turn_off(std::uint32_t id) {
    detail::throw_on_failure(turn_off_light(id), "turn_off_light");
}
inline void turn_off(std::uint32_t id, std::error_code &ec) noexcept {
    detail::set_status(ec, turn_off_light(id));
}
inline void turn_off(const light &l) {
    turn_off(l.id);
}
inline void turn_off(const light &l, std::error_code &ec) noexcept {
    turn_off(l.id, ec);
}

}  // namespace light_ffi

#endif  // LIGHT_FFI_HPP
