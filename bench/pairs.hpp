// An entry point beside the same work done directly, timed in the same run, so
// that what counts is the ratio of the two times.
#pragma once

#include <benchmark/benchmark.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "stand_ins.hpp"

namespace bench {

// The largest ratio of library time to direct time that a pair with a target
// may show.
constexpr double kMaxRatio = 1.10;

struct Pair {
    std::string name;
    Scene scene = {};
    std::int32_t answer = 0;                         // what each call of either side returns
    std::optional<double> max_ratio = std::nullopt;  // none: no target
};

// The pairs registered so far, in order.
const std::vector<Pair> &pairs();

void note_pair(const Pair &pair);

// Sets the scene, checks that one call returns the expected answer, then times
// the call.
template <typename Call>
void register_side(const std::string &name, const Pair &pair, Call call) {
    benchmark::RegisterBenchmark(name.c_str(), [pair, call](benchmark::State &state) {
        set_scene(pair.scene);
        if (call() != pair.answer) {
            state.SkipWithError("the call did not return the expected answer");
            return;
        }
        for (auto _ : state) {
            benchmark::DoNotOptimize(call());
        }
    });
}

// Registers NAME/library and NAME/direct.
template <typename Library, typename Direct>
void register_pair(const Pair &pair, Library library, Direct direct) {
    note_pair(pair);
    register_side(pair.name + "/library", pair, library);
    register_side(pair.name + "/direct", pair, direct);
}

}  // namespace bench
