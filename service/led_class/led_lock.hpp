// The lock between callers that switch one LED, in this process or any
// other: flock(LOCK_EX) on the LED's own directory, opened through its entry
// in the folder, so that every path to the LED shares it and any tool can
// join with flock(1) on that directory. A light's directories are each
// locked once, however many of its parts lead to one, in the order of their
// device and inode numbers, which every caller computes alike; all of them
// are opened before the first is locked, and locked before the first read
// of the call's plan until after its last write.
//
// A call that finds a lock taken waits its turn: it takes the directory's
// turnstile (flock on its max_brightness), marks the directory as waited
// for (a read lock of fcntl(F_OFD_SETLK) on its first byte), and waits for
// the lock in the kernel, which wakes it as soon as the holder lets go; the
// turnstile goes once it has the lock. A call that finds a lock free but
// waited for lets it go and waits its turn behind the waiter. Anyone who may
// open the directory may hold the lock, so a call waits for its locks at
// most kLockWait in all, and then tries each lock it lacks once more and
// switches without those it did not get: a holder can delay a call, never
// fail it.
#pragma once

#include <chrono>
#include <cstdint>
#include <vector>

#include "led_folder.hpp"
#include "light_service.h"

namespace led_class {

constexpr auto kLockWait = std::chrono::seconds(2);

class LedLocks {
  public:
    // Opens the directory of each of leds, and sets each LED's directory to
    // it (one descriptor for parts that lead to one directory), then locks
    // them; status() tells whether every directory was opened.
    LedLocks(const Folder &folder, std::vector<Led> &leds);
    LedLocks(const LedLocks &) = delete;
    LedLocks &operator=(const LedLocks &) = delete;
    // Closes the directories, which ends their locks.
    ~LedLocks();

    // LIGHT_SERVICE_OK, or the status of the directory that could not be
    // opened: the LED gone, or not to be reached.
    [[nodiscard]] std::int32_t status() const { return status_; }

  private:
    // Sorts directories_ by device and inode, and closes those that lead to
    // a directory already open, pointing their LEDs at the one kept.
    void merge_and_order(std::vector<Led> &leds);

    std::vector<int> directories_;
    std::int32_t status_ = LIGHT_SERVICE_OK;
};

}  // namespace led_class
