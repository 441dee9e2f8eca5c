/*
 * Builds a disposable tree in which devices/ holds one real directory per LED and each leds.N
 * folder holds only symbolic links into it. The link "leds" selects the folder in view, so the
 * number of LEDs changes by swapping one link while device state is shared by every view. The
 * constructor sets the environment before its first library call, then lists the lights through
 * the library to learn the ids that activate_trigger later maps back to directories.
 */
#include "fake_leds.hpp"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "light_ffi.h"
#include "light_service.h"

namespace bench {
namespace fs = std::filesystem;

namespace {

constexpr int kLeds = 64;
// The last three LEDs, single-colour, and the group they make.
const std::vector<std::string> kTrio = {"board:red:trio", "board:green:trio", "board:blue:trio"};
constexpr std::string_view kGroup = "board:rgb:trio";

void write(const fs::path &path, std::string_view text) {
    std::ofstream(path) << text;
}

// Copies the records into the caller's vector; size counts bytes, hence the division.
std::int32_t keep(void *context_a, void *, const OrvLightInfoOfC *records, std::uint64_t size) {
    static_cast<std::vector<OrvLightInfoOfC> *>(context_a)->assign(
        records, records + size / sizeof *records);
    return 0;
}

}  // namespace

// One single-colour LED more, as every LED past the first 64 is.
void add_device(const std::string &root, const std::string &name) {
    const fs::path device = root + "/devices/" + name;
    fs::create_directories(device);
    write(device / "brightness", "0\n");
    write(device / "max_brightness", "255\n");
    write(device / "trigger", "[none] timer heartbeat mmc0 kbd-capslock pattern\n");
}

FakeLeds::FakeLeds() {
    // mkdtemp overwrites the X's in place, so the path has to be a writable string.
    std::string pattern = (fs::temp_directory_path() / "fake_leds.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    const std::string first = root_ + "/leds." + std::to_string(kLeds);
    fs::create_directories(first);
    for (int i = 0; i < kLeds; ++i) {
        // Indices 0 to 60 get numbered names; 61, 62 and 63 take kTrio[0], [1] and [2].
        const std::string name =
            i < kLeds - 3 ? "platform::led" + std::to_string(i) : kTrio[i - (kLeds - 3)];
        const fs::path device = root_ + "/devices/" + name;
        fs::create_directories(device);
        write(device / "brightness", "0\n");
        write(device / "max_brightness", "255\n");
        write(device / "trigger", "[none] timer heartbeat mmc0 kbd-capslock pattern\n");
        // As the kernel makes them while the timer or the pattern trigger is set.
        write(device / "delay_on", "500\n");
        write(device / "delay_off", "500\n");
        write(device / "pattern", "\n");
        write(device / "repeat", "-1\n");
        // Matches 0, 4, up to 60, so 16 LEDs are multicolour and the trio at 61 to 63 never is.
        if (i % 4 == 0) {
            write(device / "multi_index", "red green blue\n");
            write(device / "multi_intensity", "0 0 0\n");
        }
        // A relative target resolves from the folder holding the link, here leds.64.
        fs::create_directory_symlink("../devices/" + name, first + "/" + name);
    }
    fs::create_directory_symlink(fs::path(first).filename(), folder());
    ::setenv("LIGHT_SERVICE_LEDS", folder().c_str(), 1);
    ::unsetenv("LIGHT_SERVICE_SIMULATED");  // which would win over the folder

    std::vector<OrvLightInfoOfC> records;
    // The group is listed beside its parts: 64 LEDs and one group make 65 records.
    if (get_light_info(&keep, &records, nullptr) != 0 || records.size() != kLeds + 1) {
        throw std::runtime_error("the fake LEDs are not listed");
    }
    for (const OrvLightInfoOfC &record : records) {
        const std::string name(record.name, strnlen(record.name, sizeof record.name));
        if (name == kGroup) {
            group_ = record.first_value;
        } else if (std::find(kTrio.begin(), kTrio.end(), name) == kTrio.end()) {
            // Later matches overwrite earlier ones, so the last listed LED of each kind is kept.
            Listed &led = (record.second_value & LIGHT_CAP_COLOR) != 0 ? multi_ : single_;
            led = {record.first_value, name};
        }
    }
}

void FakeLeds::activate_trigger(std::uint32_t id) const {
    const std::vector<std::string> names =
        id == group_ ? kTrio : std::vector{id == multi_.id ? multi_.name : single_.name};
    for (const std::string &name : names) {
        write(root_ + "/devices/" + name + "/trigger",
              "none [heartbeat] timer mmc0 kbd-capslock pattern\n");
    }
}

void FakeLeds::show(int leds) const {
    const std::string shown = root_ + "/leds." + std::to_string(leds);
    if (!fs::exists(shown)) {
        fs::create_directory(shown);
        for (const auto &entry : fs::directory_iterator(root_ + "/leds." + std::to_string(kLeds))) {
            // The copied relative targets still resolve, as both folders sit directly under root_.
            fs::copy_symlink(entry.path(), shown / entry.path().filename());
        }
        // For 1024 this runs from 61 to 1020: 960 new LEDs, whose names start after the last one
        // used, led60.
        for (int i = kLeds - 3; i < leds - 3; ++i) {
            const std::string name = "platform::led" + std::to_string(i);
            add_device(root_, name);
            fs::create_directory_symlink("../devices/" + name, shown + "/" + name);
        }
    }
    // The folder's path stays, for the service, which reads it once.
    fs::create_directory_symlink(fs::path(shown).filename(), folder() + ".new");
    // Renaming replaces the old link in one step, so the path never goes missing.
    fs::rename(folder() + ".new", folder());
}

FakeLeds::~FakeLeds() {
    std::error_code ignored;
    // The error_code overload reports failure without a filesystem_error, which must not leave a
    // destructor.
    fs::remove_all(root_, ignored);
}

}  // namespace bench
