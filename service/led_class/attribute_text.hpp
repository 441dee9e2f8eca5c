// Strict parsers for the text of LED class attributes. Each takes the bytes
// exactly as read and accepts only the form the kernel writes; anything else,
// whatever its bytes, is refused with std::nullopt rather than guessed at.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace led_class {

// A decimal number from 0 to 2^32 - 1: digits only, then at most one newline.
std::optional<std::uint32_t> parse_number(std::string_view text);

// Words separated by single spaces, then at most one space (older kernels end
// lists so) and at most one newline. A word is one or more printable ASCII
// bytes other than '[' and ']'. The words point into text. multi_index is read
// with it.
std::optional<std::vector<std::string_view>> parse_words(std::string_view text);

// What the trigger attribute lists: words as parse_words takes them, of which
// at most one, the active trigger, is enclosed in brackets.
struct TriggerList {
    bool has_timer = false;               // the timer, which runs blinks
    bool has_pattern = false;             // the pattern, which runs fades
    bool other_than_none_active = false;  // what writing none would end
};
std::optional<TriggerList> parse_trigger_list(std::string_view text);

// Exactly count numbers, as parse_number takes each, laid out as parse_words
// takes words: multi_intensity and multi_max_intensity.
std::optional<std::vector<std::uint32_t>> parse_numbers(std::string_view text, std::size_t count);

}  // namespace led_class
