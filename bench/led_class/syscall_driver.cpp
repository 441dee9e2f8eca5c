// Makes CALLS calls of one operation over the fake folder of 64 LEDs, for
// led_class_syscalls.sh to count their system calls under strace.
// Usage: led_class_syscall_driver
//            list|single|multi|group|blink|group-blink|breathe|group-breathe|off|none|none-group
//            CALLS [triggered]
// single, multi and group switch a single-colour LED, a multicolour LED and
// the group of three on steady; blink blinks the multicolour LED, group-blink
// the group in white, every part blinking; breathe and group-breathe fade
// them so; off switches the single-colour LED off; none and none-group make
// no call.
// With "triggered" a trigger is made active before each call, for the call
// to end (on each part of the group); none and none-group with it do only
// that, for the multicolour LED and for the group, for the script to take away.
#include <cstdlib>
#include <cstring>
#include <string>

#include "fake_leds.hpp"
#include "light_ffi.h"
#include "light_service.h"

namespace {

std::int32_t ignore_records(void *, void *, const OrvLightInfoOfC *, std::uint64_t) {
    return 0;
}

}  // namespace

int main(int argc, char **argv) {
    if (argc != 3 && !(argc == 4 && std::strcmp(argv[3], "triggered") == 0)) {
        return 2;
    }
    const std::string operation = argv[1];
    const long calls = std::strtol(argv[2], nullptr, 10);
    const bool triggered = argc == 4;
    const bench::FakeLeds leds;
    const bool group = operation.find("group") != std::string::npos;
    const std::uint32_t id = group                                         ? leds.group()
                             : operation == "single" || operation == "off" ? leds.single_colour()
                                                                           : leds.multicolour();
    const LightEffect orange = {{0xFF8800}, LIGHT_EFFECT_STEADY, 0, 0};
    const LightEffect blinking = {{0xFF8800}, LIGHT_EFFECT_BLINK, 200, 800};
    const LightEffect white_blinking = {{0xFFFFFF}, LIGHT_EFFECT_BLINK, 200, 800};
    const LightEffect breathing = {{0xFF8800}, LIGHT_EFFECT_BREATHE, 1000, 1000};
    const LightEffect white_breathing = {{0xFFFFFF}, LIGHT_EFFECT_BREATHE, 1000, 1000};
    for (long i = 0; i < calls; ++i) {
        if (triggered) {
            leds.activate_trigger(id);
        }
        std::int32_t status = 0;
        if (operation == "list") {
            status = get_light_info(&ignore_records, nullptr, nullptr);
        } else if (operation == "blink") {
            status = turn_on_light(id, &blinking);
        } else if (operation == "group-blink") {
            status = turn_on_light(id, &white_blinking);
        } else if (operation == "breathe") {
            status = turn_on_light(id, &breathing);
        } else if (operation == "group-breathe") {
            status = turn_on_light(id, &white_breathing);
        } else if (operation == "off") {
            status = turn_off_light(id);
        } else if (operation != "none" && operation != "none-group") {
            status = turn_on_light(id, &orange);
        }
        if (status != 0) {
            return 1;
        }
    }
    return 0;
}
