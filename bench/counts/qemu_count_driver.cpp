// Runs the counted batches under QEMU's log of executed instructions, which
// shows neither symbols of shared objects nor any request of the program. So
// the driver tells the counter on standard output what the log cannot: first
// "text <start> <end>", where the library's executable segment lies in memory,
// then "batch <path> <calls>" before each batch and "end" after it. Each line
// leaves in one write, which the log records among the instructions, so the
// counter pairs the n-th write with the n-th line.
#include <link.h>

#include <cinttypes>
#include <cstdio>
#include <string>
#include <string_view>

#include "batches.hpp"

namespace {

constexpr std::string_view kLibrary = "liblight_ffi.z.so";

void say(const std::string &line) {
    std::fputs((line + '\n').c_str(), stdout);
    std::fflush(stdout);
}

// The library's executable segment, from its program headers as loaded.
int print_text(dl_phdr_info *info, std::size_t, void *) {
    const std::string_view name = info->dlpi_name;
    if (!name.ends_with(kLibrary)) {
        return 0;
    }
    for (ElfW(Half) i = 0; i < info->dlpi_phnum; ++i) {
        const ElfW(Phdr) &header = info->dlpi_phdr[i];
        if (header.p_type == PT_LOAD && (header.p_flags & PF_X) != 0) {
            const std::uintptr_t start = info->dlpi_addr + header.p_vaddr;
            char line[64];
            // Fixed-width hexadecimal, as the log writes addresses.
            std::snprintf(line, sizeof line, "text %016" PRIxPTR " %016" PRIxPTR, start,
                          start + header.p_memsz);
            say(line);
            return 1;
        }
    }
    return 0;
}

}  // namespace

int main() {
    if (dl_iterate_phdr(print_text, nullptr) == 0) {
        std::fprintf(stderr, "%s is not loaded\n", kLibrary.data());
        return 1;
    }
    // Only the library's instructions are counted here: the caller's own work
    // runs none of them.
    const bool answered =
        counts::run_batches([](const std::string &label) { say("batch " + label); },
                            [](const std::string &) { say("end"); }, false);
    return answered ? 0 : 1;
}
