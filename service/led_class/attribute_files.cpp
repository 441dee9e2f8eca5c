#include "attribute_files.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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

// Never waits: O_NONBLOCK makes a FIFO or a device open at once (or fail),
// and the descriptor itself is then checked, so that a file swapped in after
// any earlier look is refused all the same. An attribute is a regular file,
// which is also what sysfs shows; anything else fails with EINVAL.
int open_attribute(int folder, const std::string &path, int access) {
    int fd = -1;
    do {
        fd = ::openat(folder, path.c_str(), access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        return fd;
    }
    struct stat info {};
    const int error = ::fstat(fd, &info) != 0 ? errno : S_ISREG(info.st_mode) ? 0 : EINVAL;
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

}  // namespace

ReadResult read_attribute(int folder, const std::string &path, std::size_t limit) {
    const Descriptor fd(open_attribute(folder, path, O_RDONLY));
    if (fd.get() < 0) {
        return {errno, {}};
    }
    // Asks for one byte more than the limit, so that a value too long shows.
    // A read that gives less than it was asked for is the end: an attribute
    // gives all it holds, up to what is asked, in one read, so a number or a
    // list of parts takes one read and no second one to find the end.
    // The chunk is not zeroed, which cost more than reading a number: read
    // fills what it gives, and only that is taken.
    ReadResult result;
    std::array<char, 4096> chunk;
    for (;;) {
        const std::size_t wanted = std::min(chunk.size(), limit + 1 - result.text.size());
        const ssize_t got = ::read(fd.get(), chunk.data(), wanted);
        if (got < 0) {
            if (errno == EINTR) {
                continue;
            }
            return {errno, {}};
        }
        result.text.append(chunk.data(), static_cast<std::size_t>(got));
        if (result.text.size() > limit) {
            return {EOVERFLOW, {}};
        }
        if (static_cast<std::size_t>(got) < wanted) {
            return result;
        }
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
