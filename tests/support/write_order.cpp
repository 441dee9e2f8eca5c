/*
 * Tells in what order LED attributes were written, from two sources set up together in the
 * constructor. An inotify watch on each LED directory reports files closed after being open for
 * writing, which take() drains; the recorder of call_faults.h keeps each write call with its
 * bytes, which calls() copies without clearing. Both name a file as LED/attribute. The LED
 * directories must exist before construction, as one added later gets no watch.
 */
#include "support/write_order.hpp"

#include <sys/inotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

#include "support/call_faults.h"
#include "support/led_tree.hpp"

namespace test_support {

WriteOrder::WriteOrder() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {
    if (fd_ < 0) {
        throw std::runtime_error(std::string("inotify_init1: ") + std::strerror(errno));
    }
    for (const auto &entry : std::filesystem::directory_iterator(LedTree::root() + "/devices")) {
        const int watch = ::inotify_add_watch(fd_, entry.path().c_str(), IN_CLOSE_WRITE);
        if (watch < 0) {
            throw std::runtime_error(std::string("inotify_add_watch: ") + std::strerror(errno));
        }
        leds_[watch] = entry.path().filename().string();
    }
    call_faults_record_writes((LedTree::root() + "/devices/").c_str());
}

WriteOrder::~WriteOrder() {
    call_faults_record_writes("");
    ::close(fd_);
}

std::vector<std::pair<std::string, std::string>> WriteOrder::calls() {
    std::vector<std::pair<std::string, std::string>> calls;
    for (std::size_t i = 0; i < call_faults_writes(); ++i) {
        const char *path = nullptr;
        const char *bytes = nullptr;
        std::size_t size = 0;
        call_faults_written(i, &path, &bytes, &size);
        // Copied at once, because the recorder's pointers last only until its next call.
        calls.emplace_back(path, std::string(bytes, size));
    }
    return calls;
}

// Gives the writes since the previous take(). The kernel merges identical successive events not
// yet read, so two writes in a row to one attribute can appear once here but twice in calls().
std::vector<std::string> WriteOrder::take() {
    // The events of a write are queued before the write's close returns, so
    // every write of a call that has returned is here to read.
    std::vector<std::string> writes;
    alignas(inotify_event) std::array<char, 4096> buffer{};
    // The descriptor does not block, so an empty queue makes read fail and ends the loop.
    for (ssize_t got; (got = ::read(fd_, buffer.data(), buffer.size())) > 0;) {
        for (ssize_t at = 0; at < got;) {
            inotify_event event{};
            std::memcpy(&event, buffer.data() + at, sizeof event);
            const char *name = buffer.data() + at + sizeof event;
            if ((event.mask & IN_CLOSE_WRITE) != 0) {  // not a watch's end as its LED goes
                writes.push_back(leds_[event.wd] + "/" +
                                 std::string(name, ::strnlen(name, event.len)));
            }
            // The length counts the zeros that pad the name: a 16-byte header and a 10-byte name
            // padded to 16 move at from 0 to 32.
            at += static_cast<ssize_t>(sizeof event + event.len);
        }
    }
    return writes;
}

}  // namespace test_support
