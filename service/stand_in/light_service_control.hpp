// How tests script the simulated light service and read back what it was given.
#pragma once

#include <cstdint>
#include <vector>

#include "light_service.hpp"

namespace simulated_light_service {

enum class Operation { get_info, turn_on, turn_on_multi, turn_off };

// Back to the built-in device: its own lights, every operation answering by
// the device's rules, nothing received.
void reset();

// From now on every call of operation answers status, whatever the device
// would have said. It still records what it received.
void script_status(Operation operation, std::int32_t status);

// From now on every call of operation throws std::runtime_error instead of
// answering.
void script_throw(Operation operation);

// From now on, until reset, every call of operation made on the calling
// thread answers status, ahead of script_status. Threads that call at once
// each know what their own calls answer.
void script_status_on_this_thread(Operation operation, std::int32_t status);

// The lights get_info fills in from now on, and the lights the switching
// operations know, by their first word.
void script_lights(std::vector<OrvLightInfo> lights);

// What one operation received.
struct Received {
    std::uint64_t calls = 0;              // since reset
    std::uint32_t light_id = 0;           // of the last switching call
    const void *effect = nullptr;         // turn_on: the last effect record pointer
    LightEffect record{};                 // turn_on: the record the device last read; a
                                          // scripted or null one is not read
    std::vector<LightColorValue> colors;  // turn_on_multi: the last list, as it arrived
};
Received received(Operation operation);

// For benchmarks of the service's callers: from now on every operation answers
// status at once, takes no lock and records nothing; get_info first appends
// lights, and turn_on_multi leaves its colours to be released as it returns.
// Set from one thread while no operation runs; reset() ends it.
void benchmark_mode(std::int32_t status, std::vector<OrvLightInfo> lights);

}  // namespace simulated_light_service
