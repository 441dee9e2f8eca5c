// Watches the heap allocations that liblight_ffi.z.so's own code makes.
//
// The test program replaces the global operator new and delete; an allocation
// counts as the library's when the call to operator new comes from the
// library's code. The stand-ins' allocations, and the test's, are left out.
#pragma once

#include <cstddef>
#include <vector>

namespace test_support {

// Watches the calling thread from construction to destruction.
class LibraryAllocations {
  public:
    LibraryAllocations();
    ~LibraryAllocations();
    LibraryAllocations(const LibraryAllocations &) = delete;
    LibraryAllocations &operator=(const LibraryAllocations &) = delete;

    // The size of every allocation the library made, in order.
    std::vector<std::size_t> sizes() const;

    // How many of those the library has not released.
    std::size_t outstanding() const;
};

// The library's next allocation on this thread fails with std::bad_alloc.
void fail_next_library_allocation();

}  // namespace test_support
