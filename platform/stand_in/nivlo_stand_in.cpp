// Stand-in for the platform log service, libnivlo.so.
//
// Its own settings come from its environment, read when it is first used:
//   NIVLO_PRIVATE_SWITCH=1  the privacy switch is on
//   NIVLO_DEBUG=1           debug mode is on
//   NIVLO_OUTPUT=none       lines are not written to standard error
// Lines go to standard error as "<LEVEL> <domain>/<tag>: <message>".
#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>

#include "nivlo_control.hpp"
#include "nivlo_log.h"

namespace nivlo_stand_in {
namespace {

bool env_is(const char *name, const char *value) {
    const char *set = std::getenv(name);
    return set != nullptr && std::strcmp(set, value) == 0;
}

// Whether a line is to be held open, or is being held.
enum class Hold { none, next_line, holding };

struct Log {
    std::atomic<bool> private_switch{env_is("NIVLO_PRIVATE_SWITCH", "1")};
    std::atomic<bool> debug{env_is("NIVLO_DEBUG", "1")};
    std::atomic<bool> print{!env_is("NIVLO_OUTPUT", "none")};
    std::atomic<bool> record{false};
    std::atomic<std::uint64_t> private_switch_queries{0};
    std::atomic<std::uint64_t> debug_queries{0};
    std::atomic<std::uint64_t> lines_written{0};

    std::mutex mutex;  // guards lines, calls and the hold
    std::vector<Line> lines;
    std::string calls;

    // Told of every recorded line and of every change to the hold.
    std::condition_variable changed;
    Hold hold = Hold::none;

    void note(char call) {
        if (record.load(std::memory_order_relaxed)) {
            const std::lock_guard lock(mutex);
            calls += call;
        }
    }
};

Log &stand_in() {
    static Log instance;
    return instance;
}

const char *level_name(int level) {
    switch (level) {
        case 3:
            return "DEBUG";
        case 4:
            return "INFO";
        case 5:
            return "WARN";
        case 6:
            return "ERROR";
        case 7:
            return "FATAL";
        default:
            return "LEVEL?";
    }
}

}  // namespace

void reset(const Settings &settings) {
    Log &l = stand_in();
    const std::lock_guard lock(l.mutex);
    l.private_switch = settings.private_switch;
    l.debug = settings.debug;
    l.print = settings.print;
    l.record = settings.record;
    l.private_switch_queries = 0;
    l.debug_queries = 0;
    l.lines_written = 0;
    l.lines.clear();
    l.calls.clear();
    l.hold = Hold::none;
    l.changed.notify_all();
}

void hold_next_line() {
    Log &l = stand_in();
    const std::lock_guard lock(l.mutex);
    l.hold = Hold::next_line;
}

bool wait_for_held_line(std::chrono::milliseconds timeout) {
    Log &l = stand_in();
    std::unique_lock lock(l.mutex);
    return l.changed.wait_for(lock, timeout, [&] { return l.hold == Hold::holding; });
}

bool wait_for_lines(std::size_t count, std::chrono::milliseconds timeout) {
    Log &l = stand_in();
    std::unique_lock lock(l.mutex);
    return l.changed.wait_for(lock, timeout, [&] { return l.lines.size() >= count; });
}

void release_held_line() {
    Log &l = stand_in();
    const std::lock_guard lock(l.mutex);
    l.hold = Hold::none;
    l.changed.notify_all();
}

void set_private_switch(bool on) {
    stand_in().private_switch = on;
}
void set_debug(bool on) {
    stand_in().debug = on;
}

std::vector<Line> lines() {
    Log &l = stand_in();
    const std::lock_guard lock(l.mutex);
    return l.lines;
}

std::string calls() {
    Log &l = stand_in();
    const std::lock_guard lock(l.mutex);
    return l.calls;
}

std::uint64_t private_switch_queries() {
    return stand_in().private_switch_queries;
}
std::uint64_t debug_queries() {
    return stand_in().debug_queries;
}
std::uint64_t lines_written() {
    return stand_in().lines_written;
}

}  // namespace nivlo_stand_in

using nivlo_stand_in::Hold;
using nivlo_stand_in::level_name;
using nivlo_stand_in::stand_in;

extern "C" bool IsPrivateSwitchOn(void) {
    auto &l = stand_in();
    l.private_switch_queries.fetch_add(1, std::memory_order_relaxed);
    l.note('P');
    return l.private_switch.load(std::memory_order_relaxed);
}

extern "C" bool IsDebugOn(void) {
    auto &l = stand_in();
    l.debug_queries.fetch_add(1, std::memory_order_relaxed);
    l.note('D');
    return l.debug.load(std::memory_order_relaxed);
}

extern "C" int NivloPrintNoDict(int type, int level, unsigned int domain, const char *tag,
                                const char *message) {
    auto &l = stand_in();
    l.lines_written.fetch_add(1, std::memory_order_relaxed);
    if (l.record.load(std::memory_order_relaxed)) {
        std::unique_lock lock(l.mutex);
        l.calls += 'L';
        l.lines.push_back({type, level, domain, tag, message});
        const bool held = l.hold == Hold::next_line;
        if (held) {
            l.hold = Hold::holding;
        }
        l.changed.notify_all();
        if (held) {
            l.changed.wait(lock, [&] { return l.hold != Hold::holding; });
        }
    }
    if (l.print.load(std::memory_order_relaxed)) {
        // One call per line, so lines from several threads do not interleave.
        std::fprintf(stderr, "%s 0x%X/%s: %s\n", level_name(level), domain, tag, message);
    }
    return 0;
}
