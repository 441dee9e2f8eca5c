#include "library_allocations.hpp"

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string_view>

#include "light_ffi.h"

namespace test_support {
namespace {

// Requests above this are refused outright, so that a test can ask for an
// absurd size without the system allocator taking part.
constexpr std::size_t kLargestAllocation = std::size_t{1} << 40;

struct CodeRange {
    std::uintptr_t begin = 0;
    std::uintptr_t end = 0;

    bool holds(const void *address) const {
        const auto at = reinterpret_cast<std::uintptr_t>(address);
        return at >= begin && at < end;
    }
};

// The library's loaded segments, found from one of its exported functions.
CodeRange find_library() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&turn_off_light), &info) == 0) {
        std::abort();
    }
    struct Search {
        const void *base;
        CodeRange range;
    } search{info.dli_fbase, {}};
    dl_iterate_phdr(
        [](dl_phdr_info *object, std::size_t, void *data) {
            auto &s = *static_cast<Search *>(data);
            CodeRange range{UINTPTR_MAX, 0};
            for (int i = 0; i < object->dlpi_phnum; ++i) {
                const ElfW(Phdr) &segment = object->dlpi_phdr[i];
                if (segment.p_type == PT_LOAD) {
                    const std::uintptr_t begin = object->dlpi_addr + segment.p_vaddr;
                    range.begin = std::min(range.begin, begin);
                    range.end = std::max(range.end, begin + segment.p_memsz);
                }
            }
            if (!range.holds(s.base)) {
                return 0;
            }
            s.range = range;
            return 1;
        },
        &search);
    return search.range;
}

const CodeRange &library() {
    static const CodeRange range = find_library();
    return range;
}

constexpr std::size_t kMaxWatched = 64;

// Per thread, so other threads' allocations never count. Plain data only:
// operator new must not allocate to keep its books.
struct Watch {
    bool active = false;
    bool whole_thread = false;
    bool fail_next = false;
    std::size_t count = 0;
    std::array<std::size_t, kMaxWatched> sizes{};
    std::array<const void *, kMaxWatched> live{};
};
thread_local Watch watch;

// An allocation the thread makes after the library's next one, set by a
// FailureAfterLibraryAllocation.
struct LaterFailure {
    bool armed = false;
    bool counting = false;  // the library's allocation has been made
    std::size_t left = 0;   // allocations to let through before the one that fails
    bool failed = false;
};
thread_local LaterFailure later_failure;

void say(const char *text, std::size_t size) {
    std::array<char, 128> line{};
    char *end = line.data();
    end = std::copy(text, text + std::strlen(text), end);
    end = std::to_chars(end, line.data() + 64, size).ptr;
    constexpr std::string_view kTail = " bytes refused\n";
    end = std::copy(kTail.begin(), kTail.end(), end);
    [[maybe_unused]] const auto written = write(STDERR_FILENO, line.data(), end - line.data());
}

void *allocate(std::size_t size, const void *caller) {
    if (later_failure.armed) {
        if (!later_failure.counting) {
            later_failure.counting = library().holds(caller);
        } else if (later_failure.left == 0) {
            later_failure.armed = false;
            later_failure.failed = true;
            say("allocation after the library's of ", size);
            throw std::bad_alloc();
        } else {
            --later_failure.left;
        }
    }
    const bool refused = size > kLargestAllocation;
    const bool from_library =
        (watch.active || watch.fail_next || refused) && library().holds(caller);
    if (refused || (from_library && watch.fail_next)) {
        watch.fail_next = false;
        say(from_library ? "library allocation of " : "allocation of ", size);
        throw std::bad_alloc();
    }
    void *block = std::malloc(size == 0 ? 1 : size);
    if (block == nullptr) {
        throw std::bad_alloc();
    }
    if ((from_library || watch.whole_thread) && watch.active && watch.count < kMaxWatched) {
        watch.sizes[watch.count] = size;
        watch.live[watch.count] = block;
        ++watch.count;
    }
    return block;
}

void release(void *block) noexcept {
    if (watch.active) {
        for (std::size_t i = 0; i < watch.count; ++i) {
            if (watch.live[i] == block) {
                watch.live[i] = nullptr;
            }
        }
    }
    std::free(block);
}

}  // namespace

LibraryAllocations::LibraryAllocations(Counted counted) {
    library();  // found before watching, outside any allocation
    watch = Watch{};
    watch.whole_thread = counted == Counted::whole_thread;
    watch.active = true;
}

LibraryAllocations::~LibraryAllocations() {
    watch.active = false;
}

std::vector<std::size_t> LibraryAllocations::sizes() const {
    const Watch seen = watch;
    return {seen.sizes.begin(), seen.sizes.begin() + static_cast<std::ptrdiff_t>(seen.count)};
}

std::size_t LibraryAllocations::outstanding() const {
    std::size_t count = 0;
    for (std::size_t i = 0; i < watch.count; ++i) {
        count += watch.live[i] != nullptr ? 1 : 0;
    }
    return count;
}

FailureAfterLibraryAllocation::FailureAfterLibraryAllocation(std::size_t later) {
    library();
    later_failure = LaterFailure{.armed = true, .left = later};
}

FailureAfterLibraryAllocation::~FailureAfterLibraryAllocation() {
    later_failure = LaterFailure{};
}

bool FailureAfterLibraryAllocation::failed() const {
    return later_failure.failed;
}

void fail_next_library_allocation() {
    library();
    watch.fail_next = true;
}

}  // namespace test_support

// The replaceable global allocation functions. Every form that the program
// may meet is replaced: a sanitizer's or valgrind's runtime supplies the forms
// left out with allocators of its own, and would report a block that crosses
// from one family to the other. The library only uses the plain forms. The
// aligned forms stay the runtime's, which pairs them with each other.
void *operator new(std::size_t size) {
    return test_support::allocate(size, __builtin_return_address(0));
}
void *operator new[](std::size_t size) {
    return test_support::allocate(size, __builtin_return_address(0));
}
void *operator new(std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return test_support::allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void *operator new[](std::size_t size, const std::nothrow_t &) noexcept {
    try {
        return test_support::allocate(size, __builtin_return_address(0));
    } catch (const std::bad_alloc &) {
        return nullptr;
    }
}
void operator delete(void *block) noexcept {
    test_support::release(block);
}
void operator delete(void *block, std::size_t) noexcept {
    test_support::release(block);
}
void operator delete(void *block, const std::nothrow_t &) noexcept {
    test_support::release(block);
}
void operator delete[](void *block) noexcept {
    test_support::release(block);
}
void operator delete[](void *block, std::size_t) noexcept {
    test_support::release(block);
}
void operator delete[](void *block, const std::nothrow_t &) noexcept {
    test_support::release(block);
}
