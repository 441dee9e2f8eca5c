// The LED folder (normally /sys/class/leds): its entries, which of them are
// LEDs, and the id of each. An id is derived from the entry's name alone, so
// it is the same in every process, after a reboot, and whatever other LEDs
// come or go. Should two LEDs present at once share an id, neither is listed
// and the id names no LED until one of them goes: an id never names two LEDs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace led_class {

// FNV-1a, 32 bits: the hash of no bytes, and the hash of name's bytes after
// those already hashed into hash, so that a name can be hashed in pieces.
constexpr std::uint32_t kNoBytesHashed = 2166136261U;
std::uint32_t hash_more(std::uint32_t hash, std::string_view name);

// The id of the LED whose entry is named name: its 32-bit FNV-1a hash.
inline std::uint32_t led_id(std::string_view name) {
    return hash_more(kNoBytesHashed, name);
}

// The folder, open for the length of one operation.
class Folder {
  public:
    // Opens path, an absolute one; each_entry tells whether that worked. A
    // path that does not exist is an empty folder.
    explicit Folder(const std::string &path);
    Folder(const Folder &) = delete;
    Folder &operator=(const Folder &) = delete;
    ~Folder();

    // The descriptor attributes are opened relative to.
    [[nodiscard]] int fd() const { return fd_; }

    // Calls visit(name) with the name of each entry, "." and ".." aside, in
    // no order, the name valid for that call only; answers a status. Read
    // once: one Folder serves one operation, on one thread.
    template <typename Visit>
    [[nodiscard]] std::int32_t each_entry(Visit visit) const {
        Entries entries(fd_);
        for (std::string_view name; entries.next(name);) {
            visit(name);
        }
        return fd_ < 0 ? status_ : entries.status();
    }

    // Whether the folder may be searched, as the effective user: a folder
    // that can be listed but not searched shows entries none of which can be
    // looked into, and answers as one that cannot be read. Only a call that
    // found nothing in it needs to ask; any other has looked into an entry.
    [[nodiscard]] std::int32_t search_status() const;

    // Whether the entry called name still leads to a directory: a link whose
    // LED directory has gone, or that leads to no directory, counts as gone.
    [[nodiscard]] bool has_entry(const std::string &name) const;

  private:
    // The folder's entries, read a chunk at a time with getdents64, which
    // takes none of a directory stream's own calls.
    class Entries {
      public:
        explicit Entries(int folder);
        Entries(const Entries &) = delete;
        Entries &operator=(const Entries &) = delete;
        ~Entries();
        bool next(std::string_view &name);
        [[nodiscard]] std::int32_t status() const { return status_; }

      private:
        int folder_;
        std::unique_ptr<char[]> chunk_;
        std::size_t used_ = 0;
        std::size_t at_ = 0;
        std::int32_t status_ = 0;
    };

    int fd_ = -1;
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

// Whether the entry name of the folder is an LED, looked into through the
// entry, as the list does; sets led.
bool read_led(const Folder &folder, const std::string &name, Led &led);

// Whether the LED's own directory, open in led.directory, still holds an LED;
// sets led.max_brightness.
bool read_led(Led &led);

// The status for an attribute of the LED name that failed with error:
// permission denied, the LED gone, or any other failure.
std::int32_t failure_status(const Folder &folder, const std::string &name, int error);

}  // namespace led_class
