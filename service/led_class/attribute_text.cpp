#include "attribute_text.hpp"

#include <algorithm>
#include <limits>

namespace led_class {
namespace {

bool is_word_byte(char c) {
    return c > ' ' && c < '\x7F' && c != '[' && c != ']';
}

bool is_word(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), is_word_byte);
}

// The text without its one trailing newline and then its one trailing space.
std::string_view list_body(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// The text split at each space, every piece kept, empty ones too.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> pieces;
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        pieces.push_back(text.substr(start, space - start));
        if (space == std::string_view::npos) {
            return pieces;
        }
        start = space + 1;
    }
}

std::optional<std::uint32_t> parse_digits(std::string_view digits) {
    if (digits.empty()) {
        return std::nullopt;
    }
    std::uint64_t value = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') {
            return std::nullopt;
        }
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
        if (value > std::numeric_limits<std::uint32_t>::max()) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint32_t>(value);
}

}  // namespace

std::optional<std::uint32_t> parse_number(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    return parse_digits(text);
}

std::optional<std::vector<std::string_view>> parse_words(std::string_view text) {
    std::vector<std::string_view> words = split(list_body(text));
    for (const std::string_view word : words) {
        if (!is_word(word)) {
            return std::nullopt;
        }
    }
    return words;
}

std::optional<TriggerList> parse_trigger_list(std::string_view text) {
    TriggerList list;
    bool active_seen = false;
    for (std::string_view word : split(list_body(text))) {
        if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
            if (active_seen) {
                return std::nullopt;
            }
            active_seen = true;
            word = word.substr(1, word.size() - 2);
            list.other_than_none_active = word != "none";
        }
        if (!is_word(word)) {
            return std::nullopt;
        }
        list.has_timer = list.has_timer || word == "timer";
        list.has_pattern = list.has_pattern || word == "pattern";
    }
    return list;
}

std::optional<std::vector<std::uint32_t>> parse_numbers(std::string_view text, std::size_t count) {
    const std::vector<std::string_view> pieces = split(list_body(text));
    if (pieces.size() != count) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> numbers;
    numbers.reserve(count);
    for (const std::string_view piece : pieces) {
        const auto number = parse_digits(piece);
        if (!number) {
            return std::nullopt;
        }
        numbers.push_back(*number);
    }
    return numbers;
}

}  // namespace led_class
