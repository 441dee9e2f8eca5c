#include "led_folder.hpp"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

}  // namespace

std::uint32_t led_id(std::string_view name) {
    std::uint32_t hash = 2166136261U;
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
    int fd = -1;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        // No folder at all: a machine without LEDs.
        status_ = errno == ENOENT ? LIGHT_SERVICE_OK : folder_status(errno);
        return;
    }
    // A folder that can be listed but not searched would show entries none
    // of which could be looked into: refused as one that cannot be read.
    if (::faccessat(fd, ".", X_OK, AT_EACCESS) != 0) {
        status_ = folder_status(errno);
        ::close(fd);
        return;
    }
    stream_ = ::fdopendir(fd);
    if (stream_ == nullptr) {
        status_ = folder_status(errno);
        ::close(fd);
    }
}

Folder::~Folder() {
    if (stream_ != nullptr) {
        ::closedir(stream_);
    }
}

int Folder::fd() const {
    return stream_ == nullptr ? -1 : ::dirfd(stream_);
}

std::int32_t Folder::entry_names(std::vector<std::string> &names) const {
    if (stream_ == nullptr) {
        return status_;  // none when the folder does not exist
    }
    for (;;) {
        errno = 0;
        const dirent *entry = ::readdir(stream_);
        if (entry == nullptr) {
            return errno == 0 ? LIGHT_SERVICE_OK : folder_status(errno);
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0) {
            names.emplace_back(entry->d_name);
        }
    }
}

bool Folder::has_entry(const std::string &name) const {
    struct stat info {};
    return ::fstatat(fd(), name.c_str(), &info, 0) == 0;
}

bool read_led(const Folder &folder, const std::string &name, Led &led) {
    struct stat info {};
    if (::fstatat(folder.fd(), (name + "/brightness").c_str(), &info, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(info.st_mode)) {
        return false;
    }
    const ReadResult max = read_attribute(folder.fd(), name + "/max_brightness", kNumberLimit);
    const auto value = max.error == 0 ? parse_number(max.text) : std::nullopt;
    if (!value || *value == 0) {
        return false;
    }
    led = {name, *value};
    return true;
}

std::int32_t failure_status(const Folder &folder, const std::string &name, int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return LIGHT_SERVICE_PERMISSION_DENIED;
        case ENOENT:
        case ENODEV:
        case ENXIO:
            return folder.has_entry(name) ? LIGHT_SERVICE_IO_ERROR : LIGHT_SERVICE_NO_SUCH_LIGHT;
        default:
            return LIGHT_SERVICE_IO_ERROR;
    }
}

}  // namespace led_class
