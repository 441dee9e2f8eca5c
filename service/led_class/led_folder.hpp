// The LED folder (normally /sys/class/leds): its entries, which of them are
// LEDs, and the id of each. An id is derived from the entry's name alone, so
// it is the same in every process, after a reboot, and whatever other LEDs
// come or go. Should two LEDs present at once share an id, neither is listed
// and the id names no LED until one of them goes: an id never names two LEDs.
#pragma once

#include <dirent.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace led_class {

// The id of the LED whose entry is named name: its 32-bit FNV-1a hash.
std::uint32_t led_id(std::string_view name);

// The folder, open for the length of one operation.
class Folder {
  public:
    // Opens path, an absolute one; entry_names tells whether that worked. A
    // path that does not exist is an empty folder.
    explicit Folder(const std::string &path);
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder();

    // The descriptor attributes are opened relative to.
    [[nodiscard]] int fd() const;

    // The names of its entries, "." and ".." aside, in no order; or a status.
    // Read once: one Folder serves one operation, on one thread.
    std::int32_t entry_names(std::vector<std::string> &names) const;

    // Whether the entry called name still leads to something: a link whose
    // LED directory has gone counts as gone.
    [[nodiscard]] bool has_entry(const std::string &name) const;

  private:
    DIR *stream_ = nullptr;
    std::int32_t status_ = 0;  // of opening
};

// An LED: a directory entry (or a link to one) holding brightness and a
// max_brightness of at least 1.
struct Led {
    std::string name;
    std::uint32_t max_brightness = 0;
    // Its own directory, which a switching call opens and locks
    // (led_lock.hpp) and opens the attributes relative to; -1 until then.
    int directory = -1;
};

// The LED named name, if the entry is one.
bool read_led(const Folder &folder, const std::string &name, Led &led);

// The status for an attribute of the LED name that failed with error:
// permission denied, the LED gone, or any other failure.
std::int32_t failure_status(const Folder &folder, const std::string &name, int error);

}  // namespace led_class
