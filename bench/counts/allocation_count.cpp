// Prints, for every counted path of the library, the heap allocations that the
// library's own code makes in one call: "<path> <allocations> <bytes>".
#include <cstdio>
#include <numeric>
#include <vector>

#include "counted_paths.hpp"
#include "support/library_allocations.hpp"

int main() {
    for (const counts::CountedPath &path : counts::counted_paths()) {
        if (!path.by_library) {
            continue;
        }
        bench::set_scene(path.scene);
        path.call();  // anything done once is done before watching
        std::vector<std::size_t> sizes;
        {
            const test_support::LibraryAllocations allocations;
            path.call();
            sizes = allocations.sizes();
        }
        std::printf("%s %zu %zu\n", path.name.c_str(), sizes.size(),
                    std::accumulate(sizes.begin(), sizes.end(), std::size_t{0}));
    }
    return 0;
}
