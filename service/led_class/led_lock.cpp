#include "led_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <numeric>
#include <thread>

#include "light_service.h"

namespace led_class {
namespace {

// How often a held lock is tried again: a call holds one for well under a
// millisecond on most LEDs, a few on a USB device.
constexpr auto kLockRetryPause = std::chrono::milliseconds(1);

// The LED's directory, through its entry. A directory the caller may search
// but not read cannot be opened to lock it; it is opened for its path alone,
// which serves the attributes but takes no lock.
int open_directory(const Folder &folder, const std::string &name) {
    int fd = -1;
    do {
        fd = ::openat(folder.fd(), name.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0 && errno == EACCES) {
        fd = ::openat(folder.fd(), name.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    }
    return fd;
}

// Takes the lock, trying again while another holds it until deadline, and
// once more at least. Any other failure (no lock on this file system) leaves
// the LED unlocked at once.
void lock(int directory, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::flock(directory, LOCK_EX | LOCK_NB) == 0) {
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        const auto now = std::chrono::steady_clock::now();
        if (errno != EWOULDBLOCK || now >= deadline) {
            return;
        }
        std::this_thread::sleep_for(
            std::min<std::chrono::steady_clock::duration>(kLockRetryPause, deadline - now));
    }
}

}  // namespace

LedLocks::LedLocks(const Folder &folder, std::vector<Led> &leds) {
    std::vector<std::size_t> order(leds.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::sort(order.begin(), order.end(),
              [&leds](std::size_t a, std::size_t b) { return leds[a].name < leds[b].name; });
    // Every directory is opened before any is locked: a part gone answers
    // without delaying the call.
    for (const std::size_t i : order) {
        const int fd = open_directory(folder, leds[i].name);
        if (fd < 0) {
            status_ = failure_status(folder, leds[i].name, errno);
            return;
        }
        directories_.push_back(fd);
        leds[i].directory = fd;
    }
    const auto deadline = std::chrono::steady_clock::now() + kLockWait;
    for (const int fd : directories_) {
        lock(fd, deadline);
    }
}

LedLocks::~LedLocks() {
    for (const int fd : directories_) {
        ::close(fd);
    }
}

}  // namespace led_class
