// turn_on, turn_on_multi and turn_off over the LED folder. Each call first
// finds the LED, checks every argument and reads what it needs, and only then
// writes, step by step in a fixed order, stopping at the first step that
// fails. A call that answers for its arguments has written nothing.
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "attribute_files.hpp"
#include "attribute_text.hpp"
#include "led_class_service.hpp"
#include "led_folder.hpp"
#include "led_parts.hpp"

namespace led_class {
namespace {

struct Step {
    const char *attribute;
    std::string text;
    bool made_by_trigger = false;  // delay_on and delay_off, below
};
using Plan = std::vector<Step>;

// The kernel makes delay_on and delay_off anew each time the timer trigger is
// set, owned by root with mode 0644, and a udev rule gives them a group only
// when it handles the change event that follows, a moment after the trigger
// write has returned. A refusal is therefore tried again for this long: the
// trigger was just written, so the caller has the rule's group.
constexpr auto kRuleLatency = std::chrono::seconds(2);
constexpr auto kRuleRetryPause = std::chrono::milliseconds(5);

int write_step(const Folder &folder, const Led &led, const Step &step) {
    const std::string path = led.name + "/" + step.attribute;
    int error = write_attribute(folder.fd(), path, step.text);
    if (!step.made_by_trigger) {
        return error;
    }
    const auto deadline = std::chrono::steady_clock::now() + kRuleLatency;
    while ((error == EACCES || error == EPERM) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kRuleRetryPause);
        error = write_attribute(folder.fd(), path, step.text);
    }
    return error;
}

// A call that answers 1 has written nothing: once a write has been made, an
// LED that goes answers LIGHT_SERVICE_IO_ERROR instead.
std::int32_t run(const Folder &folder, const Led &led, const Plan &plan) {
    bool wrote = false;
    for (const Step &step : plan) {
        const int error = write_step(folder, led, step);
        if (error == 0) {
            wrote = true;
            continue;
        }
        const std::int32_t status = failure_status(folder, led.name, error);
        return wrote && status == LIGHT_SERVICE_NO_SUCH_LIGHT ? LIGHT_SERVICE_IO_ERROR : status;
    }
    return LIGHT_SERVICE_OK;
}

// Reads an attribute that the LED may lack: text stays empty when it does.
std::int32_t read_optional(const Folder &folder, const Led &led, const char *attribute,
                           std::size_t limit, std::optional<std::string> &text) {
    ReadResult read = read_attribute(folder.fd(), led.name + "/" + attribute, limit);
    if (read.error == 0) {
        text = std::move(read.text);
        return LIGHT_SERVICE_OK;
    }
    const std::int32_t status = failure_status(folder, led.name, read.error);
    return read.error == ENOENT && status == LIGHT_SERVICE_IO_ERROR ? LIGHT_SERVICE_OK : status;
}

// The LED's trigger list; an LED without a trigger has none active and no
// timer.
std::int32_t read_triggers(const Folder &folder, const Led &led, TriggerList &triggers) {
    std::optional<std::string> text;
    if (const auto status = read_optional(folder, led, "trigger", kTriggerLimit, text);
        status != LIGHT_SERVICE_OK || !text) {
        return status;
    }
    const auto list = parse_trigger_list(*text);
    if (!list) {
        return LIGHT_SERVICE_IO_ERROR;
    }
    triggers = *list;
    return LIGHT_SERVICE_OK;
}

// Every plan starts by ending an active trigger, which would otherwise go on
// setting the level; ending one switches the LED off, so the level comes
// after it. Where none is active the write is left out: it would change
// nothing, and a rule may let the caller write brightness alone.
Plan plan_start(const TriggerList &triggers) {
    Plan plan;
    if (triggers.other_than_none_active) {
        plan.push_back({"trigger", "none"});
    }
    return plan;
}

// The steps that show color: brightness, after multi_intensity on a
// multicolour LED.
std::int32_t plan_level(const Folder &folder, const Led &led, LightColorValue color, Plan &plan) {
    const std::string level = std::to_string(scaled(level_of(color), led.max_brightness));
    std::optional<std::string> index_text;
    if (const auto status = read_optional(folder, led, "multi_index", kPartsLimit, index_text);
        status != LIGHT_SERVICE_OK) {
        return status;
    }
    if (!index_text) {
        plan.push_back({"brightness", level});
        return LIGHT_SERVICE_OK;
    }
    const auto parts = parse_words(*index_text);
    if (!parts) {
        return LIGHT_SERVICE_IO_ERROR;
    }
    std::optional<std::string> ceilings_text;
    if (const auto status =
            read_optional(folder, led, "multi_max_intensity", kPartsLimit, ceilings_text);
        status != LIGHT_SERVICE_OK) {
        return status;
    }
    std::vector<std::uint32_t> ceilings(parts->size(), led.max_brightness);
    if (ceilings_text) {
        auto own = parse_numbers(*ceilings_text, parts->size());
        if (!own) {
            return LIGHT_SERVICE_IO_ERROR;
        }
        ceilings = std::move(*own);
    }
    if (has_rgb(*parts)) {
        plan.push_back({"multi_intensity", rgb_intensities(*parts, ceilings, color)});
        plan.push_back({"brightness", std::to_string(led.max_brightness)});
    } else {
        plan.push_back({"multi_intensity", full_intensities(ceilings)});
        plan.push_back({"brightness", level});
    }
    return LIGHT_SERVICE_OK;
}

std::int32_t off(const Folder &folder, const Led &led) {
    TriggerList triggers;
    if (const auto status = read_triggers(folder, led, triggers); status != LIGHT_SERVICE_OK) {
        return status;
    }
    Plan plan = plan_start(triggers);
    plan.push_back({"brightness", "0"});
    return run(folder, led, plan);
}

std::int32_t steady(const Folder &folder, const Led &led, LightColorValue color) {
    if ((color.rgb & LIGHT_COLOR_RESERVED_BITS) != 0) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    if (color.rgb == 0) {
        return off(folder, led);
    }
    TriggerList triggers;
    if (const auto status = read_triggers(folder, led, triggers); status != LIGHT_SERVICE_OK) {
        return status;
    }
    Plan plan = plan_start(triggers);
    if (const auto status = plan_level(folder, led, color, plan); status != LIGHT_SERVICE_OK) {
        return status;
    }
    return run(folder, led, plan);
}

std::int32_t blink(const Folder &folder, const Led &led, const LightEffect &effect) {
    if (effect.on_ms == 0 || effect.off_ms == 0) {
        return LIGHT_SERVICE_BAD_EFFECT;
    }
    if ((effect.color.rgb & LIGHT_COLOR_RESERVED_BITS) != 0) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    if (effect.color.rgb == 0) {
        return off(folder, led);
    }
    TriggerList triggers;
    if (const auto status = read_triggers(folder, led, triggers); status != LIGHT_SERVICE_OK) {
        return status;
    }
    if (!triggers.has_timer) {
        return LIGHT_SERVICE_UNSUPPORTED;
    }
    // Setting the timer while an earlier blink runs races with that blink,
    // and the new one may run at the earlier level; with the earlier trigger
    // ended first, the timer starts from the level just written.
    Plan plan = plan_start(triggers);
    if (const auto status = plan_level(folder, led, effect.color, plan);
        status != LIGHT_SERVICE_OK) {
        return status;
    }
    plan.push_back({"trigger", "timer"});
    plan.push_back({"delay_on", std::to_string(effect.on_ms), true});
    plan.push_back({"delay_off", std::to_string(effect.off_ms), true});
    return run(folder, led, plan);
}

}  // namespace

std::int32_t turn_on(const std::string &folder_path, std::uint32_t light_id,
                     OrvLightEffect effect) {
    const Folder folder(folder_path);
    Led led;
    if (const auto status = find_led(folder, light_id, led); status != LIGHT_SERVICE_OK) {
        return status;
    }
    if (effect.record() == nullptr) {
        return LIGHT_SERVICE_BAD_EFFECT;
    }
    LightEffect record{};
    std::memcpy(&record, effect.record(), sizeof record);
    switch (record.mode) {
        case LIGHT_EFFECT_STEADY:
            return steady(folder, led, record.color);
        case LIGHT_EFFECT_BLINK:
            return blink(folder, led, record);
        default:
            return LIGHT_SERVICE_BAD_EFFECT;
    }
}

std::int32_t turn_on_multi(const std::string &folder_path, std::uint32_t light_id,
                           const std::vector<LightColorValue> &colors) {
    const Folder folder(folder_path);
    Led led;
    if (const auto status = find_led(folder, light_id, led); status != LIGHT_SERVICE_OK) {
        return status;
    }
    // Every LED is one colour zone.
    if (colors.size() != 1) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    return steady(folder, led, colors.front());
}

std::int32_t turn_off(const std::string &folder_path, std::uint32_t light_id) {
    const Folder folder(folder_path);
    Led led;
    if (const auto status = find_led(folder, light_id, led); status != LIGHT_SERVICE_OK) {
        return status;
    }
    return off(folder, led);
}

}  // namespace led_class
