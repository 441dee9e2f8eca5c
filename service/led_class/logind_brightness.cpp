#include "logind_brightness.hpp"

#include <dlfcn.h>
#include <sys/auxv.h>

#include <memory>

#include "light_service.h"

namespace led_class {
namespace {

// The few of sd-bus's functions used, as libsystemd exports them; the bus and
// the error and reply records stay opaque, since none is read.
struct SdBus;
using OpenSystem = int (*)(SdBus **bus);
using CallMethod = int (*)(SdBus *bus, const char *destination, const char *path,
                           const char *interface, const char *member, void *error, void **reply,
                           const char *types, ...);
using FlushCloseUnref = SdBus *(*)(SdBus *bus);

struct CloseLibrary {
    void operator()(void *library) const { ::dlclose(library); }
};
using Library = std::unique_ptr<void, CloseLibrary>;

template <typename Function>
Function symbol(const Library &library, const char *name) {
    return reinterpret_cast<Function>(::dlsym(library.get(), name));
}

}  // namespace

std::int32_t logind_set_brightness(const std::string &entry, std::uint32_t level) {
    // A setuid, setgid or file-capability process would lend its privilege
    // to the bus address its caller chose, and logind would judge the
    // session of whoever started it: such a process never asks.
    if (::getauxval(AT_SECURE) != 0) {
        return LIGHT_SERVICE_PERMISSION_DENIED;
    }
    const Library library(::dlopen("libsystemd.so.0", RTLD_NOW | RTLD_LOCAL));
    if (!library) {
        return LIGHT_SERVICE_PERMISSION_DENIED;
    }
    const auto open_system = symbol<OpenSystem>(library, "sd_bus_open_system");
    const auto call_method = symbol<CallMethod>(library, "sd_bus_call_method");
    const auto flush_close_unref = symbol<FlushCloseUnref>(library, "sd_bus_flush_close_unref");
    if (open_system == nullptr || call_method == nullptr || flush_close_unref == nullptr) {
        return LIGHT_SERVICE_PERMISSION_DENIED;
    }
    // A bus of the call's own, never the thread's default one, which the
    // caller may use for something else; closed before the library goes.
    SdBus *bus = nullptr;
    if (open_system(&bus) < 0) {
        return LIGHT_SERVICE_PERMISSION_DENIED;
    }
    const int called =
        call_method(bus, "org.freedesktop.login1", "/org/freedesktop/login1/session/auto",
                    "org.freedesktop.login1.Session", "SetBrightness", nullptr, nullptr, "ssu",
                    "leds", entry.c_str(), level);
    flush_close_unref(bus);
    return called < 0 ? LIGHT_SERVICE_PERMISSION_DENIED : LIGHT_SERVICE_OK;
}

}  // namespace led_class
