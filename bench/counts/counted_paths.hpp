// Every path whose cost is counted: the entry point or direct call it makes,
// and the scene the stand-ins play for it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "stand_ins.hpp"

namespace counts {

struct CountedPath {
    std::string name;
    bench::Scene scene;
    std::int32_t answer;  // what each call returns
    std::function<std::int32_t()> call;
    bool by_library = true;  // false for the caller's own work, measured as the reference
};

std::vector<CountedPath> counted_paths();

}  // namespace counts
