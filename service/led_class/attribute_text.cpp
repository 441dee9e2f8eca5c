#include "attribute_text.hpp"

#include <algorithm>
#include <array>
#include <limits>

namespace led_class {
namespace {

// Whether each byte may be in a word, looked up rather than tested byte by
// byte: a listing reads a trigger list of some 500 bytes for each LED.
constexpr std::array<bool, 256> kWordBytes = [] {
    std::array<bool, 256> word_bytes{};
    for (int c = '!'; c < 0x7F; ++c) {
        word_bytes[static_cast<std::size_t>(c)] = c != '[' && c != ']';
    }
    return word_bytes;
}();

bool is_word(std::string_view word) {
    return !word.empty() && std::all_of(word.begin(), word.end(), [](char c) {
        return kWordBytes[static_cast<unsigned char>(c)];
    });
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

// Hands visit each piece of the text split at each space, every piece, empty
// ones too, until visit returns false; returns whether it never did. No list
// of the pieces is made: a trigger list holds some fifty of them.
template <typename Visit>
bool each_piece(std::string_view text, Visit visit) {
    for (std::size_t start = 0;;) {
        const std::size_t space = text.find(' ', start);
        if (!visit(text.substr(start, space - start))) {
            return false;
        }
        if (space == std::string_view::npos) {
            return true;
        }
        start = space + 1;
    }
}

// The text split at each space, every piece kept, empty ones too.
std::vector<std::string_view> split(std::string_view text) {
    std::vector<std::string_view> pieces;
    each_piece(text, [&pieces](std::string_view piece) {
        pieces.push_back(piece);
        return true;
    });
    return pieces;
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
    const bool valid = each_piece(list_body(text), [&](std::string_view word) {
        if (word.size() >= 2 && word.front() == '[' && word.back() == ']') {
            if (active_seen) {
                return false;
            }
            active_seen = true;
            word = word.substr(1, word.size() - 2);
            list.other_than_none_active = word != "none";
        }
        if (!is_word(word)) {
            return false;
        }
        list.has_timer = list.has_timer || word == "timer";
        list.has_pattern = list.has_pattern || word == "pattern";
        return true;
    });
    return valid ? std::optional(list) : std::nullopt;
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
