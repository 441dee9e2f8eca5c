// A fake LED class folder, laid out as the kernel lays out /sys/class/leds:
// each entry of ROOT/leds a link to an LED's directory in ROOT/devices, each
// attribute a small file. The light service reads LIGHT_SERVICE_LEDS once per
// process, so the folder is one per process and every test rebuilds what is in it.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "light_ffi.h"

namespace test_support {

// Attribute name to contents.
using Attributes = std::map<std::string, std::string>;

class LedTree {
  public:
    // Points LIGHT_SERVICE_LEDS at the process's folder, first emptied, and
    // fills it with the LEDs of standard_leds(); run before any call. Unsets
    // LIGHT_SERVICE_SIMULATED, which would win over the folder, and points
    // DBUS_SYSTEM_BUS_ADDRESS at no bus.
    LedTree();
    LedTree(const LedTree &) = delete;
    LedTree &operator=(const LedTree &) = delete;
    ~LedTree();

    static const std::string &root();
    static std::string leds() { return root() + "/leds"; }

    // An LED directory with these attributes, and its entry in the folder.
    void add(const std::string &name, const Attributes &attributes) const;
    // Adds the LEDs of trio_leds().
    void add_trios() const;
    // Removes the entry and the LED's directory.
    void remove(const std::string &name) const;
    void set(const std::string &name, const std::string &attribute, const std::string &text) const;
    [[nodiscard]] std::string read(const std::string &name, const std::string &attribute) const;
    [[nodiscard]] std::string path(const std::string &name, const std::string &attribute) const;

    // Every file under the root, by its path below the root, with contents.
    [[nodiscard]] std::map<std::string, std::string> snapshot() const;
};

// The LEDs every test starts from, by entry name.
const std::map<std::string, Attributes> &standard_leds();

// Single-colour LEDs in trios of red, green and blue, for the tests of groups.
const std::map<std::string, Attributes> &trio_leds();

// A record's name: its 16 bytes up to the first zero.
std::string record_name(const OrvLightInfoOfC &record);

// The id the service gives name, as get_light_info lists it; 0 if not listed.
std::uint32_t listed_id(const std::string &name);

// What get_light_info answers and the records it gave.
struct Listing {
    std::int32_t status = 0;
    std::vector<OrvLightInfoOfC> records;
};
Listing list_lights();

}  // namespace test_support
