// Waiting for a lock that another holds, for a bounded time. flock(2) only
// waits without a bound, and a bound by a signal would change the calling
// process, so the blocking flock runs on a thread of the call's own, with
// every signal blocked, while the call waits for it until its deadline. The
// kernel wakes a blocked flock as soon as the holder lets go, and wakes the
// blocked ones in the order they began to wait.
#pragma once

#include <chrono>

namespace led_class {

// Takes flock(LOCK_EX) on the open file that descriptor refers to, waiting
// for it until deadline at most; answers whether it was taken. Once the
// deadline has passed the waiting thread is left behind, blocked, with a
// close-on-exec descriptor of that open file of its own: when the holder
// lets go, it takes the lock, closes its descriptor (which lets the lock go
// if the call has closed its own by then) and ends. Where no thread can be
// started, the lock is tried every millisecond until deadline instead.
bool wait_for_lock(int descriptor, std::chrono::steady_clock::time_point deadline);

}  // namespace led_class
