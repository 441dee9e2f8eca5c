#include "led_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstring>

#include "attribute_files.hpp"
#include "attribute_text.hpp"
#include "light_service.h"

namespace led_class {
namespace {

std::int32_t folder_status(int error) {
    return error == EACCES || error == EPERM ? LIGHT_SERVICE_PERMISSION_DENIED
                                             : LIGHT_SERVICE_IO_ERROR;
}

// As much as a directory stream reads at once: a folder of a few hundred LEDs
// in one getdents64, and the one after it that finds the end.
constexpr std::size_t kChunkBytes = std::size_t{32} * 1024;

// Whether the LED whose directory is at, a path relative to folder ("NAME/"
// through the folder's entry, "" for the directory itself), is one; sets
// max_brightness.
bool is_led(int folder, const std::string &at, std::uint32_t &max_brightness) {
    struct stat info {};
    if (::fstatat(folder, (at + "brightness").c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    const ReadResult max = read_attribute(folder, at + "max_brightness", kNumberLimit);
    const auto value = max.error == 0 ? parse_number(max.text) : std::nullopt;
    if (!value || *value == 0) {
        return false;
    }
    max_brightness = *value;
    return true;
}

}  // namespace

std::uint32_t hash_more(std::uint32_t hash, std::string_view name) {
    for (const char c : name) {
        hash ^= static_cast<unsigned char>(c);
        hash *= 16777619U;
    }
    return hash;
}

Folder::Folder(const std::string &path) {
    // Made absolute when it was read; it is relative only when the working
    // directory could not be found then, and is refused rather than read
    // against whichever directory is current now.
    if (path.empty() || path.front() != '/') {
        status_ = LIGHT_SERVICE_IO_ERROR;
        return;
    }
    do {
        fd_ = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd_ < 0 && errno == EINTR);
    if (fd_ < 0) {
        // No folder at all: a machine without LEDs.
        status_ = errno == ENOENT ? LIGHT_SERVICE_OK : folder_status(errno);
    }
}

Folder::~Folder() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

std::int32_t Folder::search_status() const {
    if (fd_ < 0) {
        return status_;
    }
    return ::faccessat(fd_, ".", X_OK, AT_EACCESS) == 0 ? LIGHT_SERVICE_OK : folder_status(errno);
}

bool Folder::has_entry(const std::string &name) const {
    struct stat info {};
    return ::fstatat(fd_, name.c_str(), &info, 0) == 0 && S_ISDIR(info.st_mode);
}

Folder::Entries::Entries(int folder) : folder_(folder) {
    if (folder_ >= 0) {
        // Not zeroed: getdents64 fills what it gives, and only that is read.
        chunk_.reset(new char[kChunkBytes]);
    }
}

Folder::Entries::~Entries() = default;

bool Folder::Entries::next(std::string_view &name) {
    if (folder_ < 0) {
        return false;
    }
    for (;;) {
        if (at_ == used_) {
            const ssize_t got = ::getdents64(folder_, chunk_.get(), kChunkBytes);
            if (got < 0 && errno == EINTR) {
                continue;
            }
            if (got <= 0) {
                status_ = got == 0 ? LIGHT_SERVICE_OK : folder_status(errno);
                return false;
            }
            used_ = static_cast<std::size_t>(got);
            at_ = 0;
        }
        // Each record is aligned for dirent64 by the kernel; its length and
        // name are copied out rather than read through a cast.
        const char *record = chunk_.get() + at_;
        unsigned short length = 0;
        std::memcpy(&length, record + offsetof(dirent64, d_reclen), sizeof length);
        at_ += length;
        const char *text = record + offsetof(dirent64, d_name);
        name = std::string_view(text, ::strnlen(text, length - offsetof(dirent64, d_name)));
        if (name != "." && name != "..") {
            return true;
        }
    }
}

bool read_led(const Folder &folder, const std::string &name, Led &led) {
    std::uint32_t max_brightness = 0;
    if (!is_led(folder.fd(), name + "/", max_brightness)) {
        return false;
    }
    led = {name, max_brightness};
    return true;
}

bool read_led(Led &led) {
    return is_led(led.directory, "", led.max_brightness);
}

std::int32_t failure_status(const Folder &folder, const std::string &name, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return LIGHT_SERVICE_PERMISSION_DENIED;
        case ENOENT:
        case ENODEV:
        case ENXIO:
        // Opening the entry as a directory: it leads to none, or loops.
        case ENOTDIR:
        case ELOOP:
            return folder.has_entry(name) ? LIGHT_SERVICE_IO_ERROR : LIGHT_SERVICE_NO_SUCH_LIGHT;
        default:
            return LIGHT_SERVICE_IO_ERROR;
    }
}

}  // namespace led_class
