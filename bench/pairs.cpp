/*
 * Keeps the registered pairs in one list, made on first use, in registration order.
 */
#include "pairs.hpp"

namespace bench {
namespace {

std::vector<Pair> &registered() {
    static std::vector<Pair> all;
    return all;
}

}  // namespace

const std::vector<Pair> &pairs() {
    return registered();
}

void note_pair(const Pair &pair) {
    registered().push_back(pair);
}

}  // namespace bench
