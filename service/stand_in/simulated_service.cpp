// The light service's operations on the simulated device, and the control
// interface through which tests script and observe them. The scripted state
// sits behind one mutex, so the service may be called from any number of
// threads; only benchmark mode, set while nothing runs, is read without it.
#include <array>
#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <thread>
#include <utility>

#include "light_service_control.hpp"
#include "simulated_device.hpp"
#include "simulated_service.hpp"

namespace simulated_light_service {
namespace {

// Must match the number of Operation's enumerators: it sizes each array that index() reaches into,
// and those accesses are unchecked.
constexpr std::size_t kOperations = 4;

// An empty status leaves the answer to the device's rules. Setting a status does not clear throws,
// and enter looks at throws first, so an operation told to throw goes on throwing until reset.
struct Script {
    std::optional<std::int32_t> status;
    bool throws = false;
};

struct State {
    std::mutex mutex;
    std::vector<OrvLightInfo> lights = built_in_lights();
    std::array<Script, kOperations> scripts{};
    std::map<std::thread::id, std::array<std::optional<std::int32_t>, kOperations>> thread_statuses;
    std::array<Received, kOperations> received{};
};

State &state() {
    // Built on the first call, which C++ makes safe between threads, so the state does not depend
    // on the order in which static objects of different source files are initialised.
    static State instance;
    return instance;
}

constexpr std::size_t index(Operation operation) {
    return static_cast<std::size_t>(operation);
}

const char *name(Operation operation) {
    // Listed in the order of Operation's enumerators, since index() picks the entry.
    constexpr std::array<const char *, kOperations> names = {"get_info", "turn_on", "turn_on_multi",
                                                             "turn_off"};
    return names[index(operation)];
}

// Records the call and gives the scripted answer, if any; throws if scripted to.
template <typename Record>
std::optional<std::int32_t> enter(State &s, Operation operation, Record record) {
    // The caller must hold s.mutex. Counting and recording come before the throw, so a call that
    // is scripted to throw still shows up in received().
    Received &received = s.received[index(operation)];
    ++received.calls;
    record(received);
    const Script &script = s.scripts[index(operation)];
    if (script.throws) {
        throw std::runtime_error(std::string("scripted fault in ") + name(operation));
    }
    // The thread's own status wins over the shared one, but only for operations it has set: a
    // thread that scripted turn_on alone still gets the shared answer for turn_off.
    if (const auto own = s.thread_statuses.find(std::this_thread::get_id());
        own != s.thread_statuses.end() && own->second[index(operation)]) {
        return own->second[index(operation)];
    }
    return script.status;
}

// Benchmark mode keeps apart from the state: it is read without the lock,
// which is sound because it is only set while no operation runs.
struct Benchmark {
    std::atomic<bool> on{false};
    std::int32_t status = 0;
    std::vector<OrvLightInfo> lights;
};
Benchmark benchmark;

const Benchmark *benchmarking() {
    // The acquire load pairs with the release store in benchmark_mode: a thread that sees on as
    // true also sees the status and lights written before it.
    return benchmark.on.load(std::memory_order_acquire) ? &benchmark : nullptr;
}

// The first light with the id wins if a scripted list repeats one. The pointer leads into
// s.lights, which script_lights and reset replace, so it may be used only while the lock is held.
const OrvLightInfo *find_light(const State &s, std::uint32_t light_id) {
    for (const OrvLightInfo &light : s.lights) {
        if (light.first_value == light_id) {
            return &light;
        }
    }
    return nullptr;
}

}  // namespace

void reset() {
    // Only the flag is cleared; the benchmark's status and lights stay in memory, unread until
    // benchmark_mode overwrites them.
    benchmark.on.store(false, std::memory_order_relaxed);
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.lights = built_in_lights();
    s.scripts = {};
    s.thread_statuses.clear();
    s.received = {};
}

void script_status(Operation operation, std::int32_t status) {
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.scripts[index(operation)].status = status;
}

void script_throw(Operation operation) {
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.scripts[index(operation)].throws = true;
}

void script_status_on_this_thread(Operation operation, std::int32_t status) {
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.thread_statuses[std::this_thread::get_id()][index(operation)] = status;
}

void script_lights(std::vector<OrvLightInfo> lights) {
    State &s = state();
    const std::lock_guard lock(s.mutex);
    s.lights = std::move(lights);
}

Received received(Operation operation) {
    State &s = state();
    const std::lock_guard lock(s.mutex);
    // Returns a copy made under the lock, so later calls do not change what the test is looking
    // at.
    return s.received[index(operation)];
}

void benchmark_mode(std::int32_t status, std::vector<OrvLightInfo> lights) {
    // The flag goes down before the plain fields change and comes up last, so it is never true
    // over half-written values.
    benchmark.on.store(false, std::memory_order_relaxed);
    benchmark.status = status;
    benchmark.lights = std::move(lights);
    benchmark.on.store(true, std::memory_order_release);
}

std::int32_t get_info(std::vector<OrvLightInfo> &lights) {
    if (const auto *bench = benchmarking()) {
        lights.insert(lights.end(), bench->lights.begin(), bench->lights.end());
        return bench->status;
    }
    auto &s = state();
    const std::lock_guard lock(s.mutex);
    // The lights are appended after enter, so a scripted throw leaves the caller's list as it was,
    // while a scripted failure status still comes with the lights.
    const auto scripted = enter(s, Operation::get_info, [](Received &) {});
    lights.insert(lights.end(), s.lights.begin(), s.lights.end());
    return scripted.value_or(LIGHT_SERVICE_OK);
}

std::int32_t turn_on(std::uint32_t light_id, OrvLightEffect effect) {
    if (const auto *bench = benchmarking()) {
        return bench->status;
    }
    auto &s = state();
    const std::lock_guard lock(s.mutex);
    const auto scripted = enter(s, Operation::turn_on, [&](Received &received) {
        received.light_id = light_id;
        received.effect = effect.record();
    });
    // Returning here keeps the effect pointer from being dereferenced, so a scripted call may pass
    // one that does not point to a readable record.
    if (scripted) {
        return *scripted;
    }
    if (effect.record() != nullptr) {
        // Stored before the light is looked up, so the record is kept for an unknown id too. A
        // later null or scripted call leaves it in place while effect already holds the newer
        // pointer.
        s.received[index(Operation::turn_on)].record =
            *static_cast<const LightEffect *>(effect.record());
    }
    const OrvLightInfo *light = find_light(s, light_id);
    return light == nullptr ? LIGHT_SERVICE_NO_SUCH_LIGHT : answer_turn_on(*light, effect.record());
}

std::int32_t turn_on_multi(std::uint32_t light_id, std::vector<LightColorValue> &&colors) {
    if (const auto *bench = benchmarking()) {
        return bench->status;
    }
    auto &s = state();
    const std::lock_guard lock(s.mutex);
    const OrvLightInfo *light = find_light(s, light_id);
    // Worked out before enter, whose recorder moves colors away; checking afterwards would look at
    // a moved-from list. A scripted status simply replaces this answer.
    const std::int32_t answer =
        light == nullptr ? LIGHT_SERVICE_NO_SUCH_LIGHT : answer_turn_on_multi(*light, colors);
    // Keeping the list as received moves it, so the service allocates nothing.
    const auto scripted = enter(s, Operation::turn_on_multi, [&](Received &received) {
        received.light_id = light_id;
        received.colors = std::move(colors);
    });
    return scripted.value_or(answer);
}

std::int32_t turn_off(std::uint32_t light_id) {
    if (const auto *bench = benchmarking()) {
        return bench->status;
    }
    auto &s = state();
    const std::lock_guard lock(s.mutex);
    const auto scripted =
        enter(s, Operation::turn_off, [&](Received &received) { received.light_id = light_id; });
    if (scripted) {
        return *scripted;
    }
    return find_light(s, light_id) == nullptr ? LIGHT_SERVICE_NO_SUCH_LIGHT : LIGHT_SERVICE_OK;
}

}  // namespace simulated_light_service
