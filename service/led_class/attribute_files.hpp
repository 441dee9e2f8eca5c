// Reading and writing one attribute of an LED, named by a path relative to the
// LED folder, "ENTRY/ATTRIBUTE", where ENTRY is a name read from the folder and
// ATTRIBUTE one of the fixed names below, or relative to the LED's own
// directory, "ATTRIBUTE". Only the entry itself may be a link; the attribute
// never is followed. An attribute that is not a regular file
// fails with EINVAL, and no call waits on one. Nothing is ever created or
// removed.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace led_class {

// What reading gave: error 0 and the text, or the errno it failed with.
// A value longer than its bound fails with EOVERFLOW.
struct ReadResult {
    int error = 0;
    std::string text;
};

// Reads the whole attribute, at most limit bytes of it, which is less than
// a page for all but the trigger list.
ReadResult read_attribute(int folder, const std::string &path, std::size_t limit);

// Writes text with one write() from offset 0 of the emptied attribute, as the
// LED class takes a value. Answers 0 or the errno; a write that takes only part
// of the text fails with EIO.
int write_attribute(int folder, const std::string &path, std::string_view text);

// The bounds of what is read: a number, a list of one word or number per
// colour part, and the trigger list, which on machines with many triggers is
// longer than a page.
constexpr std::size_t kNumberLimit = 32;
constexpr std::size_t kPartsLimit = 4096;
constexpr std::size_t kTriggerLimit = std::size_t{64} * 1024;

}  // namespace led_class
