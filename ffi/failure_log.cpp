#include "failure_log.hpp"

#include <array>
#include <charconv>
#include <cstring>
#include <limits>

#include "nivlo_log.h"

namespace light_ffi {
namespace {

constexpr int kLogType = 3;
constexpr int kLogLevel = 6;
constexpr unsigned int kLogDomain = 0xD002500;
constexpr char kTag[] = "light_ffi";
constexpr std::string_view kMaskedValue = "<private>";

// "-2147483648" is the longest value text; "<private>" is shorter.
constexpr std::size_t kMaxValueLength = std::numeric_limits<std::int32_t>::digits10 + 2;
static_assert(kMaskedValue.size() <= kMaxValueLength);

// Holds any line: the longest text, the longest value and the terminator.
using LineBuffer = std::array<char, LogText::kMaxLength + kMaxValueLength + 1>;

char *append(char *out, std::string_view text) noexcept {
    std::memcpy(out, text.data(), text.size());
    return out + text.size();
}

void print(const char *message) noexcept {
    NivloPrintNoDict(kLogType, kLogLevel, kLogDomain, kTag, message);
}

}  // namespace

void log_failure(LogText prefix, std::int32_t status) noexcept {
    // The switches are asked before anything is built; debug mode matters only
    // while the privacy switch is on.
    const bool masked = IsPrivateSwitchOn() && !IsDebugOn();

    LineBuffer line;
    char *end = append(line.data(), prefix.view());
    if (masked) {
        end = append(end, kMaskedValue);
    } else {
        end = std::to_chars(end, line.data() + line.size() - 1, status).ptr;
    }
    *end = '\0';
    print(line.data());
}

// With log_failure inlined, so that the switching entry points' failures pay
// for no call beyond the tail call that reaches here.
[[gnu::flatten]] std::int32_t logged_failure(LogText prefix, std::int32_t status) noexcept {
    log_failure(prefix, status);
    return status;
}

void log_failure_text(LogText text) noexcept {
    print(text.c_str());
}

}  // namespace light_ffi
