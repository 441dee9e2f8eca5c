// The model's side of every fuzz target: the log as one call must leave it,
// and an abort on the first difference, so that the fuzzer keeps the input.
#pragma once

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "nivlo_control.hpp"

namespace fuzz {

[[noreturn]] inline void differs(const char *what) {
    std::fprintf(stderr, "difference from the model: %s\n", what);
    std::abort();
}

inline void expect(bool holds, const char *what) {
    if (!holds) {
        differs(what);
    }
}

// The text of a status-form line, written out with printf's own conversion.
inline std::string status_text(const char *prefix, std::int32_t status, bool masked) {
    char text[96];
    if (masked) {
        std::snprintf(text, sizeof text, "%s<private>", prefix);
    } else {
        std::snprintf(text, sizeof text, "%s%" PRId32, prefix, status);
    }
    return text;
}

// What the log service was asked, one letter per call as the stand-in
// records them, and the one line written, if any, with its fixed fields.
inline void expect_log(const char *calls, const std::optional<std::string> &message) {
    expect(nivlo_stand_in::calls() == calls, "calls into the log service");
    std::vector<nivlo_stand_in::Line> lines;
    if (message) {
        lines.push_back({3, 6, 0xD002500, "light_ffi", *message});
    }
    expect(nivlo_stand_in::lines() == lines, "lines written");
}

}  // namespace fuzz
