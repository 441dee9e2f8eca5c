// Watches the heap allocations that liblight_ffi.z.so's own code makes, or
// every allocation a thread makes while it calls the library.
//
// The test program replaces the global operator new and delete; an allocation
// counts as the library's when the call to operator new comes from the
// library's code. The stand-ins' allocations, and the test's, are left out
// unless the watch counts the whole thread.
#pragma once

#include <cstddef>
#include <vector>

namespace test_support {

// Whose allocations a watch counts.
enum class Counted {
    library_code,  // those made from the library's code
    whole_thread,  // every one the thread makes: the library's, the stand-ins', the test's
};

// Watches the calling thread from construction to destruction.
class LibraryAllocations {
  public:
    explicit LibraryAllocations(Counted counted = Counted::library_code);
    ~LibraryAllocations();
    LibraryAllocations(const LibraryAllocations &) = delete;
    LibraryAllocations &operator=(const LibraryAllocations &) = delete;

    // The size of every allocation counted, in order.
    std::vector<std::size_t> sizes() const;

    // How many of those have not been released.
    std::size_t outstanding() const;
};

// From construction to destruction, one allocation of the calling thread
// fails with std::bad_alloc: after the library's next allocation, the
// thread's allocation number later + 1, whoever makes it. So a listing's
// callback meets the failure inside its copy, made after the library's record
// array.
class FailureAfterLibraryAllocation {
  public:
    explicit FailureAfterLibraryAllocation(std::size_t later);
    ~FailureAfterLibraryAllocation();
    FailureAfterLibraryAllocation(const FailureAfterLibraryAllocation &) = delete;
    FailureAfterLibraryAllocation &operator=(const FailureAfterLibraryAllocation &) = delete;

    // Whether the allocation was made, and failed.
    bool failed() const;
};

// The library's next allocation on this thread fails with std::bad_alloc.
void fail_next_library_allocation();

}  // namespace test_support
