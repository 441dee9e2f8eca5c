// How tests set the log stand-in's switches and read back what it was asked.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace nivlo_stand_in {

struct Settings {
    bool private_switch = false;
    bool debug = false;
    bool print = false;  // write each line to standard error
    bool record = true;  // keep each line and each call for lines() and calls()
};

// Applies settings and forgets every line, call and count so far.
void reset(const Settings &settings);

void set_private_switch(bool on);
void set_debug(bool on);

// One NivloPrintNoDict call, with its five arguments.
struct Line {
    int type = 0;
    int level = 0;
    unsigned int domain = 0;
    std::string tag;
    std::string message;

    bool operator==(const Line &) const = default;
};

// The lines recorded since reset, in the order they arrived.
std::vector<Line> lines();

// The calls recorded since reset, one letter each, in order: 'P' for
// IsPrivateSwitchOn, 'D' for IsDebugOn, 'L' for NivloPrintNoDict.
std::string calls();

// Counted whether or not calls are recorded.
std::uint64_t private_switch_queries();
std::uint64_t debug_queries();
std::uint64_t lines_written();

}  // namespace nivlo_stand_in
