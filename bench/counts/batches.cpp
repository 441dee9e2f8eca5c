/*
 * Drives each counted path through its scene, one checked call outside the batches, then two
 * batches bracketed by the caller's hooks, giving up at the first wrong answer.
 */
#include "batches.hpp"

#include <cstdio>

#include "counted_paths.hpp"

namespace counts {

bool run_batches(const std::function<void(const std::string &)> &begin,
                 const std::function<void(const std::string &)> &end, bool with_references) {
    for (const CountedPath &path : counted_paths()) {
        if (!path.by_library && !with_references) {
            continue;
        }
        bench::set_scene(path.scene);
        if (const std::int32_t answer = path.call(); answer != path.answer) {
            std::fprintf(stderr, "%s returned %d, not %d\n", path.name.c_str(), answer,
                         path.answer);
            return false;
        }
        for (const int calls : {kFewerCalls, kMoreCalls}) {
            // Built before begin, so that making the string falls outside the span being counted.
            const std::string label = path.name + " " + std::to_string(calls);
            begin(label);
            // Answers are dropped here, so no comparison joins the counted work.
            for (int i = 0; i < calls; ++i) {
                path.call();
            }
            end(label);
        }
    }
    return true;
}

}  // namespace counts
