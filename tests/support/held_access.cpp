/*
 * Holds accesses to one path with fanotify permission events, which the kernel keeps waiting until
 * they are answered. The constructor marks the path, then starts a thread that runs the step at
 * the first event and answers that event and later ones. The destructor stops and joins that
 * thread before it closes the group.
 */
#include "support/held_access.hpp"

#include <fcntl.h>
#include <poll.h>
#include <sys/fanotify.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace test_support {

std::string HeldAccess::unavailable() {
    const int group = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC);
    if (group < 0) {
        return std::string("no fanotify permission events here (root, and no QEMU user mode): ") +
               std::strerror(errno);
    }
    ::close(group);
    return {};
}

HeldAccess::HeldAccess(const std::string &path, Held held, std::function<void()> step)
    : step_(std::move(step)) {
    group_ = ::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC | FAN_NONBLOCK, O_RDONLY | O_CLOEXEC);
    const std::uint64_t mask = held == Held::open ? FAN_OPEN_PERM : FAN_ACCESS_PERM;
    if (group_ < 0 || ::fanotify_mark(group_, FAN_MARK_ADD, mask, AT_FDCWD, path.c_str()) != 0) {
        throw std::runtime_error("fanotify on " + path + ": " + std::strerror(errno));
    }
    // Started once the mark is in place, so an access made after the constructor returns is held.
    answering_ = std::thread([this] { answer(); });
}

HeldAccess::~HeldAccess() {
    stop_ = true;
    answering_.join();
    ::close(group_);  // allows whatever is still held
}

// Runs the step at the first access, then allows it and every later one.
void HeldAccess::answer() {
    alignas(fanotify_event_metadata) std::array<char, 4096> events{};
    while (!stop_) {
        pollfd ready{group_, POLLIN, 0};
        // The wait ends after 20 ms without events, so that the loop sees stop_ and the
        // destructor's join returns.
        if (::poll(&ready, 1, 20) <= 0) {
            continue;
        }
        ssize_t length = ::read(group_, events.data(), events.size());
        for (auto *event = reinterpret_cast<fanotify_event_metadata *>(events.data());
             FAN_EVENT_OK(event, length); event = FAN_EVENT_NEXT(event, length)) {
            // The step must not make the held kind of access to the path itself: this thread, busy
            // running it, is the one that would answer.
            if (!ran_) {
                step_();
                ran_ = true;
            }
            const fanotify_response allow{event->fd, FAN_ALLOW};
            (void)!::write(group_, &allow, sizeof allow);
            ::close(event->fd);
        }
    }
}

}  // namespace test_support
