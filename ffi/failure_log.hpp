// The one error line that a failing entry point writes to the platform log.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace light_ffi {

// A fixed message text, checked when it is compiled: it fits the line buffer
// beside the longest status text and holds no NUL of its own, so the line it
// starts is always whole and never cut short.
class LogText {
  public:
    static constexpr std::size_t kMaxLength = 48;

    template <std::size_t N>
    consteval LogText(const char (&text)[N]) : text_(text, N - 1) {  // NOLINT: implicit by design
        if (N - 1 > kMaxLength || text_.find('\0') != std::string_view::npos) {
            throw "log text too long or holding a NUL";  // ill-formed in a constant expression
        }
    }

    [[nodiscard]] constexpr std::string_view view() const noexcept { return text_; }

    // The literal's own terminator follows the text.
    [[nodiscard]] constexpr const char *c_str() const noexcept { return text_.data(); }

  private:
    std::string_view text_;
};

// Writes "<prefix><status>", or "<prefix><private>" when the platform's
// privacy switch is on and its debug mode off. Both switches are asked afresh.
[[gnu::cold]] void log_failure(LogText prefix, std::int32_t status) noexcept;

// Writes the same line and returns status, so that an entry point may end in
// a tail call of it.
[[gnu::cold]] std::int32_t logged_failure(LogText prefix, std::int32_t status) noexcept;

// Writes text as it stands; no switch is asked.
[[gnu::cold]] void log_failure_text(LogText text) noexcept;

// The common tail of the switching entry points: a failing status is logged
// once with the entry point's prefix, and any status is returned unchanged.
// The failure is a tail call, so the success path keeps nothing alive across
// the service call but the return address.
inline std::int32_t logged_status(std::int32_t status, LogText prefix) noexcept {
    if (status != 0) [[unlikely]] {
        return logged_failure(prefix, status);
    }
    return status;
}

}  // namespace light_ffi
