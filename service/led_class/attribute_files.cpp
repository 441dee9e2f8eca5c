#include "attribute_files.hpp"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace led_class {
namespace {

// Closes the descriptor it holds when it goes.
class Descriptor {
  public:
    explicit Descriptor(int fd) : fd_(fd) {}
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    [[nodiscard]] int get() const { return fd_; }

  private:
    int fd_;
};

int open_attribute(int folder, const std::string &path, int access) {
    int fd = -1;
    do {
        fd = ::openat(folder, path.c_str(), access | O_NOFOLLOW | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

}  // namespace

ReadResult read_attribute(int folder, const std::string &path, std::size_t limit) {
    const Descriptor fd(open_attribute(folder, path, O_RDONLY));
    if (fd.get() < 0) {
        return {errno, {}};
    }
    ReadResult result;
    std::array<char, 4096> chunk{};
    for (;;) {
        const ssize_t got = ::read(fd.get(), chunk.data(), chunk.size());
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {errno, {}};
        }
        if (got == 0) {
            return result;
        }
        if (result.text.size() + static_cast<std::size_t>(got) > limit) {
            return {EOVERFLOW, {}};
        }
        result.text.append(chunk.data(), static_cast<std::size_t>(got));
    }
}

int write_attribute(int folder, const std::string &path, std::string_view text) {
    const Descriptor fd(open_attribute(folder, path, O_WRONLY | O_TRUNC));
    if (fd.get() < 0) {
        return errno;
    }
    ssize_t wrote = -1;
    do {
        wrote = ::write(fd.get(), text.data(), text.size());
    } while (wrote < 0 && errno == EINTR);
    if (wrote < 0) {
        return errno;
    }
    return static_cast<std::size_t>(wrote) == text.size() ? 0 : EIO;
}

}  // namespace led_class
