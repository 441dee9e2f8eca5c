// Calls every counted path under callgrind: after one call that checks its
// answer, a few calls and then more, each batch with the counters zeroed
// before it and dumped after it under the label "<path> <calls>". The
// difference of the two batches is the cost of the extra calls alone.
//
// Run without callgrind it makes the same calls and only checks the answers.
#include <valgrind/callgrind.h>

#include <cstdio>
#include <string>

#include "counted_paths.hpp"

namespace {

constexpr int kFewerCalls = 10;
constexpr int kMoreCalls = 110;

}  // namespace

int main() {
    for (const counts::CountedPath &path : counts::counted_paths()) {
        bench::set_scene(path.scene);
        if (const std::int32_t answer = path.call(); answer != path.answer) {
            std::fprintf(stderr, "%s returned %d, not %d\n", path.name.c_str(), answer,
                         path.answer);
            return 1;
        }
        for (const int calls : {kFewerCalls, kMoreCalls}) {
            const std::string label = path.name + " " + std::to_string(calls);
            CALLGRIND_ZERO_STATS;
            for (int i = 0; i < calls; ++i) {
                path.call();
            }
            CALLGRIND_DUMP_STATS_AT(label.c_str());
        }
    }
    return 0;
}
