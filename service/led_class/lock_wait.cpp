#include "lock_wait.hpp"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

namespace led_class {
namespace {

// What the call and its waiting thread share; the thread holds it for as
// long as it runs, which may be after the call has returned.
struct Wait {
    int descriptor = -1;  // the thread's own, of the call's open file
    std::mutex mutex;
    std::condition_variable ended;
    bool finished = false;
    bool locked = false;
};

void *wait_on_thread(void *argument) {
    const std::shared_ptr<Wait> wait = *static_cast<std::shared_ptr<Wait> *>(argument);
    delete static_cast<std::shared_ptr<Wait> *>(argument);
    int result = -1;
    do {
        result = ::flock(wait->descriptor, LOCK_EX);
    } while (result != 0 && errno == EINTR);
    // The lock is the open file's, which the call's descriptor keeps.
    ::close(wait->descriptor);
    {
        const std::lock_guard<std::mutex> lock(wait->mutex);
        wait->finished = true;
        wait->locked = result == 0;
    }
    wait->ended.notify_one();
    return nullptr;
}

// Starts the waiting thread with every signal blocked from its first
// instruction, so that no signal meant for the caller's threads is taken
// by it and the caller's own mask is never touched.
bool start_thread(pthread_t &thread, std::shared_ptr<Wait> wait) {
    pthread_attr_t attributes;
    if (::pthread_attr_init(&attributes) != 0) {
        return false;
    }
    sigset_t all;
    ::sigfillset(&all);
    auto *handed = new std::shared_ptr<Wait>(std::move(wait));
    const bool started = ::pthread_attr_setsigmask_np(&attributes, &all) == 0 &&
                         ::pthread_create(&thread, &attributes, wait_on_thread, handed) == 0;
    ::pthread_attr_destroy(&attributes);
    if (!started) {
        delete handed;
    }
    return started;
}

// Where no thread can be started (the process is at its limit), the lock
// is tried again every millisecond until deadline.
bool poll_for_lock(int descriptor, std::chrono::steady_clock::time_point deadline) {
    for (;;) {
        if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) {
            return true;
        }
        const auto now = std::chrono::steady_clock::now();
        if ((errno != EWOULDBLOCK && errno != EINTR) || now >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
            std::chrono::milliseconds(1), deadline - now));
    }
}

}  // namespace

bool wait_for_lock(int descriptor, std::chrono::steady_clock::time_point deadline) {
    const auto wait = std::make_shared<Wait>();
    wait->descriptor = ::fcntl(descriptor, F_DUPFD_CLOEXEC, 0);
    pthread_t thread{};
    if (wait->descriptor < 0 || !start_thread(thread, wait)) {
        if (wait->descriptor >= 0) {
            ::close(wait->descriptor);
        }
        return poll_for_lock(descriptor, deadline);
    }
    std::unique_lock<std::mutex> lock(wait->mutex);
    if (!wait->ended.wait_until(lock, deadline, [&wait] { return wait->finished; })) {
        lock.unlock();
        ::pthread_detach(thread);
        return false;
    }
    lock.unlock();
    ::pthread_join(thread, nullptr);
    return wait->locked;
}

}  // namespace led_class
