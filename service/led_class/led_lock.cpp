#include "led_lock.hpp"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "light_service.h"
#include "lock_wait.hpp"

namespace led_class {
namespace {

using Clock = std::chrono::steady_clock;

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

enum class Try { taken, held, unlockable };

// One try at the lock, without waiting. Any failure but a holder (no lock
// on this file system, a descriptor opened for its path alone) leaves the
// file unlocked.
Try try_lock(int fd) {
    for (;;) {
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
            return Try::taken;
        }
        if (errno != EINTR) {
            return errno == EWOULDBLOCK ? Try::held : Try::unlockable;
        }
    }
}

// The mark of a waiter: a read lock of the open file on the directory's
// first byte, which no flock meets and which goes with the open file.
struct flock waiter_mark(short type) {
    struct flock mark {};
    mark.l_type = type;
    mark.l_whence = SEEK_SET;
    mark.l_start = 0;
    mark.l_len = 1;
    return mark;
}

bool is_waited_for(int directory) {
    struct flock probe = waiter_mark(F_WRLCK);
    return ::fcntl(directory, F_OFD_GETLK, &probe) == 0 && probe.l_type != F_UNLCK;
}

// Waits for the directory's lock behind those already waiting: the
// turnstile first, which the waiter ahead holds until it has the lock, so
// that this call's wait is queued in the kernel behind that one's.
void wait_turn(int directory, Clock::time_point deadline) {
    int turnstile = -1;
    do {
        turnstile =
            ::openat(directory, "max_brightness", O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    } while (turnstile < 0 && errno == EINTR);
    const bool in_turn =
        turnstile < 0 || try_lock(turnstile) != Try::held || wait_for_lock(turnstile, deadline);
    if (!in_turn) {
        try_lock(directory);  // the bound ran out, and every lock is tried once more
    } else {
        struct flock mark = waiter_mark(F_RDLCK);
        ::fcntl(directory, F_OFD_SETLK, &mark);
        if (try_lock(directory) == Try::held) {
            wait_for_lock(directory, deadline);
        }
    }
    if (turnstile >= 0) {
        ::close(turnstile);
    }
}

// Takes the directory's lock by deadline if it can, and tries it once at
// least. A free lock found waited for goes to the waiter first: the kernel
// takes a request made while the lock is free at once, so a caller
// switching in a tight loop would otherwise win it back each time before the
// waiter it woke is running.
void lock(int directory, Clock::time_point deadline) {
    switch (try_lock(directory)) {
        case Try::unlockable:
            return;
        case Try::taken:
            if (!is_waited_for(directory) || Clock::now() >= deadline) {
                return;
            }
            ::flock(directory, LOCK_UN);
            break;
        case Try::held:
            if (Clock::now() >= deadline) {
                return;
            }
            break;
    }
    wait_turn(directory, deadline);
}

}  // namespace

LedLocks::LedLocks(const Folder &folder, std::vector<Led> &leds) {
    // Every directory is opened before any is locked: a part gone answers
    // without delaying the call.
    for (Led &led : leds) {
        const int fd = open_directory(folder, led.name);
        if (fd < 0) {
            status_ = failure_status(folder, led.name, errno);
            return;
        }
        directories_.push_back(fd);
        led.directory = fd;
    }
    if (directories_.size() > 1) {
        merge_and_order(leds);
    }
    const auto deadline = Clock::now() + kLockWait;
    for (const int fd : directories_) {
        lock(fd, deadline);
    }
}

void LedLocks::merge_and_order(std::vector<Led> &leds) {
    struct Directory {
        dev_t device;
        ino_t inode;
        int fd;
    };
    std::vector<Directory> found;
    for (const int fd : directories_) {
        struct stat status {};
        // An open descriptor's status fails for no reason a call can meet;
        // such a directory is ordered by its descriptor, merged with none.
        const bool known = ::fstat(fd, &status) == 0;
        found.push_back({known ? status.st_dev : 0, known ? status.st_ino : 0, fd});
    }
    const auto key = [](const Directory &d) { return std::tie(d.device, d.inode, d.fd); };
    std::sort(found.begin(), found.end(),
              [&key](const Directory &a, const Directory &b) { return key(a) < key(b); });
    directories_.clear();
    for (std::size_t i = 0; i < found.size(); ++i) {
        const Directory &d = found[i];
        const bool same = i > 0 && d.inode != 0 && d.device == found[i - 1].device &&
                          d.inode == found[i - 1].inode;
        if (!same) {
            directories_.push_back(d.fd);
            continue;
        }
        for (Led &led : leds) {
            led.directory = led.directory == d.fd ? directories_.back() : led.directory;
        }
        ::close(d.fd);
    }
}

LedLocks::~LedLocks() {
    for (const int fd : directories_) {
        ::close(fd);
    }
}

}  // namespace led_class
