#include "support/led_tree.hpp"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace test_support {
namespace fs = std::filesystem;

namespace {

void write_file(const fs::path &path, const std::string &text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
    if (!out) {
        throw std::runtime_error("cannot write " + path.string());
    }
}

std::string read_file(const fs::path &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::int32_t keep_records(void *context_a, void *, const OrvLightInfoOfC *records,
                          std::uint64_t records_size) {
    auto &kept = *static_cast<std::vector<OrvLightInfoOfC> *>(context_a);
    kept.assign(records, records + records_size / sizeof *records);
    return 0;
}

}  // namespace

// The process's folder, removed as the process ends normally; a child
// process that ends with _Exit leaves it to its parent.
class TemporaryRoot {
  public:
    TemporaryRoot() {
        const char *tmp = std::getenv("TMPDIR");
        path_ = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/led_tree.XXXXXX";
        if (::mkdtemp(path_.data()) == nullptr) {
            throw std::runtime_error(std::string("mkdtemp: ") + std::strerror(errno));
        }
        // Open to every user, for the test that runs as an unprivileged one.
        ::chmod(path_.c_str(), 0755);
        ::setenv("LIGHT_SERVICE_LEDS", (path_ + "/leds").c_str(), 1);
        ::unsetenv("LIGHT_SERVICE_SIMULATED");  // which would win over the folder
        // No bus: a call refused the files would otherwise ask the machine's
        // logind, which would set the machine's own LED of that name.
        ::setenv("DBUS_SYSTEM_BUS_ADDRESS", ("unix:path=" + path_ + "/no-bus").c_str(), 1);
    }
    TemporaryRoot(const TemporaryRoot &) = delete;
    TemporaryRoot &operator=(const TemporaryRoot &) = delete;
    ~TemporaryRoot() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    [[nodiscard]] const std::string &path() const { return path_; }

  private:
    std::string path_;
};

const std::string &LedTree::root() {
    static const TemporaryRoot made;
    return made.path();
}

LedTree::LedTree() {
    for (const char *folder : {"/leds", "/devices"}) {
        fs::remove_all(root() + folder);
        fs::create_directory(root() + folder);
    }
    for (const auto &[name, attributes] : standard_leds()) {
        add(name, attributes);
    }
}

LedTree::~LedTree() {
    for (const char *folder : {"/leds", "/devices"}) {
        std::error_code ignored;
        fs::permissions(root() + folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(root() + folder, ignored);
    }
}

void LedTree::add(const std::string &name, const Attributes &attributes) const {
    const fs::path device = root() + "/devices/" + name;
    fs::create_directories(device);
    for (const auto &[attribute, text] : attributes) {
        write_file(device / attribute, text);
    }
    fs::create_directory_symlink("../devices/" + name, leds() + "/" + name);
}

void LedTree::add_trios() const {
    for (const auto &[name, attributes] : trio_leds()) {
        add(name, attributes);
    }
}

void LedTree::remove(const std::string &name) const {
    fs::remove(leds() + "/" + name);
    fs::remove_all(root() + "/devices/" + name);
}

void LedTree::set(const std::string &name, const std::string &attribute,
                  const std::string &text) const {
    write_file(path(name, attribute), text);
}

std::string LedTree::read(const std::string &name, const std::string &attribute) const {
    return read_file(path(name, attribute));
}

std::string LedTree::path(const std::string &name, const std::string &attribute) const {
    return root() + "/devices/" + name + "/" + attribute;
}

std::map<std::string, std::string> LedTree::snapshot() const {
    std::map<std::string, std::string> files;
    for (const auto &entry : fs::recursive_directory_iterator(root())) {
        if (entry.is_regular_file() && !entry.is_symlink()) {
            files[fs::relative(entry.path(), root()).string()] = read_file(entry.path());
        }
    }
    return files;
}

const std::map<std::string, Attributes> &standard_leds() {
    static const std::map<std::string, Attributes> leds = {
        // On or off only, with a trigger active.
        {"ACT",
         {{"brightness", "0\n"}, {"max_brightness", "1\n"}, {"trigger", "none [mmc0] timer\n"}}},
        // Blinks and fades.
        {"mmc0::",
         {{"brightness", "0\n"},
          {"max_brightness", "255\n"},
          {"trigger", "[none] mmc0 timer heartbeat pattern\n"}}},
        // Its parts in the driver's order, white among them.
        {"rgb:status",
         {{"brightness", "0\n"},
          {"max_brightness", "255\n"},
          {"multi_index", "green blue red white\n"},
          {"multi_intensity", "0 0 0 0\n"},
          {"trigger", "[none] timer heartbeat\n"}}},
        // No timer trigger: it cannot blink.
        {"input3::capslock",
         {{"brightness", "1\n"}, {"max_brightness", "1\n"}, {"trigger", "none [kbd-capslock]\n"}}},
        // A name longer than a record holds, and a ceiling that shows rounding.
        {"tpacpi::kbd_backlight",
         {{"brightness", "0\n"}, {"max_brightness", "100\n"}, {"trigger", "[none] timer\n"}}},
        // Not LEDs: no brightness, and a max_brightness that is no number.
        {"not-an-led", {{"uevent", "DEVTYPE=other\n"}}},
        {"broken",
         {{"brightness", "0\n"}, {"max_brightness", "25x\n"}, {"trigger", "[none] timer\n"}}},
    };
    return leds;
}

const std::map<std::string, Attributes> &trio_leds() {
    const auto part = [](const char *max_brightness, const char *trigger) {
        return Attributes{
            {"brightness", "0\n"}, {"max_brightness", max_brightness}, {"trigger", trigger}};
    };
    static const std::map<std::string, Attributes> leds = {
        // As a blink(1) shows: the colour in the middle field; group
        // thingm0:rgb:led0, which blinks and fades as its parts do.
        {"thingm0:red:led0", part("255\n", "[none] timer heartbeat pattern\n")},
        {"thingm0:green:led0", part("255\n", "[none] timer heartbeat pattern\n")},
        {"thingm0:blue:led0", part("255\n", "[none] timer heartbeat pattern\n")},
        // As a DualShock 4 shows: the colour in the last field; group
        // 0003:054C:05C4.0001:rgb, which can neither blink nor fade, for its
        // blue part lacks the timer and the pattern. Its green part is on or
        // off only.
        {"0003:054C:05C4.0001:red", part("255\n", "[none] timer pattern\n")},
        {"0003:054C:05C4.0001:green", part("1\n", "[none] timer pattern\n")},
        {"0003:054C:05C4.0001:blue", part("255\n", "[none] heartbeat\n")},
        // Their group would be rgb:status, the name of an LED already there.
        {"red:status", part("255\n", "[none]\n")},
        {"green:status", part("255\n", "[none]\n")},
        {"blue:status", part("255\n", "[none]\n")},
        // pwm:rgb:rgb would have two red parts: pwm:red:rgb and pwm:rgb:red.
        {"pwm:red:rgb", part("255\n", "[none]\n")},
        {"pwm:green:rgb", part("255\n", "[none]\n")},
        {"pwm:blue:rgb", part("255\n", "[none]\n")},
        {"pwm:rgb:red", part("255\n", "[none]\n")},
    };
    return leds;
}

Listing list_lights() {
    Listing listing;
    listing.status = get_light_info(&keep_records, &listing.records, nullptr);
    return listing;
}

std::string record_name(const OrvLightInfoOfC &record) {
    return {record.name, strnlen(record.name, sizeof record.name)};
}

std::uint32_t listed_id(const std::string &name) {
    for (const OrvLightInfoOfC &record : list_lights().records) {
        if (record_name(record) == name.substr(0, sizeof record.name)) {
            return record.first_value;
        }
    }
    return 0;
}

}  // namespace test_support
