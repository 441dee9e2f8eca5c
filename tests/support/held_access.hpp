// Stops a call of the service at one file for as long as the test needs:
// the kernel holds the first open (or read) of the file, through a fanotify
// permission event, until a step of the test has run on another thread. So a
// test can change the folder at a chosen moment inside a call, without any
// file that would make the service wait.
#pragma once

#include <atomic>
#include <functional>
#include <string>
#include <thread>

namespace test_support {

class HeldAccess {
  public:
    enum class Held { open, read };

    // Why the events cannot be had here (they need CAP_SYS_ADMIN, and QEMU's
    // user mode has no fanotify), or empty.
    static std::string unavailable();

    HeldAccess(const std::string &path, Held held, std::function<void()> step);
    HeldAccess(const HeldAccess &) = delete;
    HeldAccess &operator=(const HeldAccess &) = delete;
    // Lets every access go on.
    ~HeldAccess();

    [[nodiscard]] bool ran() const { return ran_; }

  private:
    void answer();

    int group_ = -1;
    std::function<void()> step_;
    std::atomic<bool> ran_{false};
    std::atomic<bool> stop_{false};
    std::thread answering_;
};

}  // namespace test_support
