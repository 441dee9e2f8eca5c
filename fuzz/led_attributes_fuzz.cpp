// Fuzzes the LED class attribute parsers with arbitrary bytes, against what
// each accepted value must give back.
//
// Input:
//   u8   which parser: 0 a number, 1 a word list (multi_index), 2 the trigger
//        list, 3 a number list (multi_intensity), taken modulo 4
//   u8   how many numbers the number list must hold
//   the rest: the attribute's text, any bytes
#include <charconv>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "attribute_text.hpp"
#include "expect.hpp"
#include "input.hpp"

namespace {

// The text the kernel would have written for the parsed pieces, joined by
// single spaces, compared with the text less its ending (" ", "\n" or " \n").
std::string_view body(std::string_view text) {
    if (!text.empty() && text.back() == '\n') {
        text.remove_suffix(1);
    }
    if (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// Any accepted number is its digits' value, with no byte but digits.
void check_number(std::string_view digits, std::uint32_t value) {
    std::uint32_t model = 0;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), model);
    fuzz::expect(error == std::errc{} && end == digits.data() + digits.size() && model == value,
                 "a number parsed to other than its digits");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    fuzz::Input input(data, size);
    const unsigned parser = input.byte() % 4;
    const std::size_t count = input.byte();
    const std::string text = input.bytes(input.left());
    switch (parser) {
        case 0:
            if (const auto number = led_class::parse_number(text)) {
                std::string_view digits = text;
                if (digits.back() == '\n') {
                    digits.remove_suffix(1);
                }
                check_number(digits, *number);
            }
            break;
        case 1:
            if (const auto words = led_class::parse_words(text)) {
                std::string joined;
                for (const std::string_view word : *words) {
                    fuzz::expect(word.find_first_of(" []\n") == std::string_view::npos,
                                 "a word holds a separator or a bracket");
                    joined += (joined.empty() ? "" : " ") + std::string(word);
                }
                fuzz::expect(joined == body(text), "the words are not the text");
            }
            break;
        case 2:
            if (const auto triggers = led_class::parse_trigger_list(text)) {
                const std::string spaced = " " + std::string(body(text)) + " ";
                const auto listed = [&spaced](const std::string &word) {
                    return spaced.find(" " + word + " ") != std::string::npos ||
                           spaced.find(" [" + word + "] ") != std::string::npos;
                };
                fuzz::expect(triggers->has_timer == listed("timer"), "timer found where it is not");
                fuzz::expect(triggers->has_pattern == listed("pattern"),
                             "pattern found where it is not");
                // Brackets enclose only the active word, as no word holds one.
                const bool other_active = text.find('[') != std::string::npos &&
                                          spaced.find(" [none] ") == std::string::npos;
                fuzz::expect(triggers->other_than_none_active == other_active,
                             "an active trigger other than none found where there is none");
            }
            break;
        default:
            if (const auto numbers = led_class::parse_numbers(text, count)) {
                fuzz::expect(numbers->size() == count, "a number list of another length");
                std::string joined;
                for (const std::uint32_t number : *numbers) {
                    joined += (joined.empty() ? "" : " ") + std::to_string(number);
                }
                // Leading zeros aside, the numbers are the text.
                std::string model(body(text));
                for (std::size_t i = 0; i < model.size();) {
                    const bool starts = i == 0 || model[i - 1] == ' ';
                    if (starts && model[i] == '0' && i + 1 < model.size() && model[i + 1] != ' ') {
                        model.erase(i, 1);
                    } else {
                        ++i;
                    }
                }
                fuzz::expect(joined == model, "the numbers are not the text");
            }
            break;
    }
    return 0;
}
