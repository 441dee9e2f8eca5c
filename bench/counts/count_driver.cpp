// Runs the counted batches under callgrind: the counters are zeroed before
// each batch and dumped after it under the batch's label.
//
// Run without callgrind it makes the same calls and only checks the answers.
#include <valgrind/callgrind.h>

#include <string>

#include "batches.hpp"

int main() {
    const bool answered = counts::run_batches(
        [](const std::string &) { CALLGRIND_ZERO_STATS; },
        [](const std::string &label) { CALLGRIND_DUMP_STATS_AT(label.c_str()); }, true);
    return answered ? 0 : 1;
}
