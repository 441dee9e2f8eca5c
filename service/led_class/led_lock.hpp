// The lock between callers that switch one LED, in this process or any
// other: flock(LOCK_EX) on the LED's own directory, opened through its entry
// in the folder, so that every path to the LED shares it and any tool can
// join with flock(1) on that directory. A light's LEDs are locked in byte
// order of their names, all before the first read of the call's plan and
// until after its last write. Anyone who may open the directory may hold the
// lock, so a call waits for its locks at most kLockWait in all, and then
// switches without the ones it lacks: a holder can delay a call, never fail
// it.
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
    // Opens and locks the directory of each of leds, and sets each LED's
    // directory to it; status() tells whether every directory was opened.
    LedLocks(const Folder &folder, std::vector<Led> &leds);
    LedLocks(const LedLocks &) = delete;
    LedLocks &operator=(const LedLocks &) = delete;
    // Closes the directories, which ends their locks.
    ~LedLocks();

    // LIGHT_SERVICE_OK, or the status of the directory that could not be
    // opened: the LED gone, or not to be reached.
    [[nodiscard]] std::int32_t status() const { return status_; }

  private:
    std::vector<int> directories_;
    std::int32_t status_ = LIGHT_SERVICE_OK;
};

}  // namespace led_class
