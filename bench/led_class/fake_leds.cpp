#include "fake_leds.hpp"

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
constexpr const char *kTrio[] = {"board:red:trio", "board:green:trio", "board:blue:trio"};
constexpr std::string_view kGroup = "board:rgb:trio";

void write(const fs::path &path, std::string_view text) {
    std::ofstream(path) << text;
}

std::int32_t keep(void *context_a, void *, const OrvLightInfoOfC *records, std::uint64_t size) {
    static_cast<std::vector<OrvLightInfoOfC> *>(context_a)->assign(
        records, records + size / sizeof *records);
    return 0;
}

}  // namespace

FakeLeds::FakeLeds() {
    std::string pattern = (fs::temp_directory_path() / "fake_leds.XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
        throw std::runtime_error("mkdtemp failed");
    }
    root_ = pattern;
    fs::create_directories(root_ + "/leds");
    for (int i = 0; i < kLeds; ++i) {
        // The last three are a trio of single-colour LEDs, whose group is listed too.
        const std::string name =
            i < kLeds - 3 ? "platform::led" + std::to_string(i) : kTrio[i - (kLeds - 3)];
        const fs::path device = root_ + "/devices/" + name;
        fs::create_directories(device);
        write(device / "brightness", "0\n");
        write(device / "max_brightness", "255\n");
        write(device / "trigger", "[none] timer heartbeat mmc0 kbd-capslock\n");
        // As the kernel makes them while the timer trigger is set.
        write(device / "delay_on", "500\n");
        write(device / "delay_off", "500\n");
        if (i % 4 == 0) {
            write(device / "multi_index", "red green blue\n");
            write(device / "multi_intensity", "0 0 0\n");
        }
        fs::create_directory_symlink("../devices/" + name, root_ + "/leds/" + name);
    }
    ::setenv("LIGHT_SERVICE_LEDS", (root_ + "/leds").c_str(), 1);

    std::vector<OrvLightInfoOfC> records;
    if (get_light_info(&keep, &records, nullptr) != 0 || records.size() != kLeds + 1) {
        throw std::runtime_error("the fake LEDs are not listed");
    }
    for (const OrvLightInfoOfC &record : records) {
        if (std::string_view(record.name, strnlen(record.name, sizeof record.name)) == kGroup) {
            group_ = record.first_value;
        } else {
            std::uint32_t &id = (record.second_value & LIGHT_CAP_COLOR) != 0 ? multi_ : single_;
            id = record.first_value;
        }
    }
}

FakeLeds::~FakeLeds() {
    std::error_code ignored;
    fs::remove_all(root_, ignored);
}

}  // namespace bench
