// The way in for the user of the seat's active session, where the LED's
// brightness is theirs to set but not to write: systemd-logind's
// SetBrightness("leds", ENTRY, LEVEL) on the caller's own session, over the
// system bus. logind writes brightness and nothing else, so only a call
// whose whole plan is that one write may go this way. libsystemd is loaded
// for the request alone and let go before it returns, so that neither the
// library nor lightctl needs it to load.
#pragma once

#include <cstdint>
#include <string>

namespace led_class {

// Asks logind to set the brightness of the LED whose entry is named entry to
// level: LIGHT_SERVICE_OK once it has, else LIGHT_SERVICE_PERMISSION_DENIED,
// whatever stood in the way (a privileged process, which never asks; no
// libsystemd, no system bus, or logind refusing the caller).
std::int32_t logind_set_brightness(const std::string &entry, std::uint32_t level);

}  // namespace led_class
