// How every counted path is run for counting: after one call that checks its
// answer, a batch of a few calls and then one of more. The difference of the
// two batches is the cost of the extra calls alone, free of anything done once.
#pragma once

#include <functional>
#include <string>

namespace counts {

constexpr int kFewerCalls = 10;
constexpr int kMoreCalls = 110;

// Calls begin(label) before each batch and end(label) after it, label being
// "<path> <calls>"; the caller's own work, which the library's is measured
// against, only with_references. Returns false, having said which path on
// standard error, as soon as a path answers other than it should.
bool run_batches(const std::function<void(const std::string &)> &begin,
                 const std::function<void(const std::string &)> &end, bool with_references);

}  // namespace counts
