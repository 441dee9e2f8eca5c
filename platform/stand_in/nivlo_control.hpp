// How tests set the log stand-in's switches and read back what it was asked.
#pragma once

#include <chrono>
#include <cstddef>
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

// Holding a line open, to show that lines from several threads reach the log
// service at once. The next NivloPrintNoDict call, once its line is recorded,
// waits inside the log service until release_held_line() or reset(). Only
// recorded calls are held.
void hold_next_line();

// Waits until the held call is waiting, or until timeout: true if it is.
bool wait_for_held_line(std::chrono::milliseconds timeout);

// Waits until count lines have been recorded since reset, or until timeout:
// true if they have.
bool wait_for_lines(std::size_t count, std::chrono::milliseconds timeout);

// Lets the held call return.
void release_held_line();

// Counted whether or not calls are recorded.
std::uint64_t private_switch_queries();
std::uint64_t debug_queries();
std::uint64_t lines_written();

}  // namespace nivlo_stand_in
