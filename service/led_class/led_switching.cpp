// turn_on, turn_on_multi and turn_off over the LED folder. Each call first
// finds the light, checks every argument and reads what it needs, and only
// then writes, step by step in a fixed order, stopping at the first step that
// fails. A call that answers for its arguments has written nothing. A group's
// parts are each planned as a lone LED showing its component, and switched
// one after another. The light is found by its entries' names, and every LED
// of it locked (led_lock.hpp) before anything of it is read, until after the
// last write; every attribute is read and written relative to the LED's
// locked directory, never through the folder's entry. Where the caller may
// not write a single-colour LED, logind may set its level for a steady or off
// call instead (logind_brightness.hpp).
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstring>
#include <optional>
#include <thread>

#include "attribute_files.hpp"
#include "attribute_text.hpp"
#include "led_class_service.hpp"
#include "led_folder.hpp"
#include "led_lights.hpp"
#include "led_lock.hpp"
#include "led_parts.hpp"
#include "logind_brightness.hpp"

namespace led_class {
namespace {

struct Step {
    const char *attribute;
    std::string text;
    bool made_by_trigger = false;  // delay_on, delay_off, pattern and repeat, below
};
using Plan = std::vector<Step>;

// The kernel makes delay_on and delay_off anew each time the timer trigger is
// set, and pattern and repeat each time the pattern trigger is, owned by root
// with mode 0644, and a udev rule gives them a group only when it handles the
// change event that follows, a moment after the trigger write has returned.
// A refusal is therefore tried again for this long: the trigger was just
// written, so the caller has the rule's group.
constexpr auto kRuleLatency = std::chrono::seconds(2);
constexpr auto kRuleRetryPause = std::chrono::milliseconds(5);

int write_step(const Led &led, const Step &step) {
    int error = write_attribute(led.directory, step.attribute, step.text);
    if (!step.made_by_trigger) {
        return error;
    }
    const auto deadline = std::chrono::steady_clock::now() + kRuleLatency;
    while ((error == EACCES || error == EPERM) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(kRuleRetryPause);
        error = write_attribute(led.directory, step.attribute, step.text);
    }
    return error;
}

// A call that answers 1 has written nothing: once a write has been made, an
// LED that goes answers LIGHT_SERVICE_IO_ERROR instead.
std::int32_t run(const Folder &folder, const Led &led, const Plan &plan) {
    bool wrote = false;
    for (const Step &step : plan) {
        const int error = write_step(led, step);
        if (error == 0) {
            wrote = true;
            continue;
        }
        const std::int32_t status = failure_status(folder, led.name, error);
        return wrote && status == LIGHT_SERVICE_NO_SUCH_LIGHT ? LIGHT_SERVICE_IO_ERROR : status;
    }
    return LIGHT_SERVICE_OK;
}

// A single-colour LED's plan of a steady or off call refused, run by logind
// where it can give what the plan would: the level alone, or the level 0
// after ending a trigger, since the kernel ends an LED's trigger when its
// brightness becomes 0. Anything else (a multicolour LED, whose colour
// logind cannot set, a trigger that a level above 0 would leave running)
// stays refused.
std::int32_t run_by_logind(const Led &led, const Plan &plan) {
    const Step &last = plan.back();
    std::uint32_t level = 0;
    const auto parsed =
        std::from_chars(last.text.data(), last.text.data() + last.text.size(), level);
    const bool level_alone =
        plan.size() == 1 ||
        (plan.size() == 2 && std::strcmp(plan.front().attribute, "trigger") == 0 && level == 0);
    if (std::strcmp(last.attribute, "brightness") != 0 || !level_alone ||
        parsed.ec != std::errc()) {
        return LIGHT_SERVICE_PERMISSION_DENIED;
    }
    // An off plan does not read multi_index: ask now, under the lock.
    if (::faccessat(led.directory, "multi_index", F_OK, 0) == 0 || errno != ENOENT) {
        return LIGHT_SERVICE_PERMISSION_DENIED;
    }
    return logind_set_brightness(led.name, level);
}

// Reads an attribute that the LED may lack: text stays empty when it does.
// The LED was looked into once locked, so a missing attribute is taken as
// lacking, without asking whether the LED has gone since: every plan that
// follows writes, and its first write tells (triggered below answers 4
// without writing, and asks).
std::int32_t read_optional(const Folder &folder, const Led &led, const char *attribute,
                           std::size_t limit, std::optional<std::string> &text) {
    ReadResult read = read_attribute(led.directory, attribute, limit);
    if (read.error == 0) {
        text = std::move(read.text);
        return LIGHT_SERVICE_OK;
    }
    return read.error == ENOENT ? LIGHT_SERVICE_OK : failure_status(folder, led.name, read.error);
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

std::int32_t off(const Folder &folder, const Led &led, Plan &plan) {
    TriggerList triggers;
    if (const auto status = read_triggers(folder, led, triggers); status != LIGHT_SERVICE_OK) {
        return status;
    }
    plan = plan_start(triggers);
    plan.push_back({"brightness", "0"});
    return LIGHT_SERVICE_OK;
}

std::int32_t steady(const Folder &folder, const Led &led, LightColorValue color, Plan &plan) {
    if ((color.rgb & LIGHT_COLOR_RESERVED_BITS) != 0) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    if (color.rgb == 0) {
        return off(folder, led, plan);
    }
    TriggerList triggers;
    if (const auto status = read_triggers(folder, led, triggers); status != LIGHT_SERVICE_OK) {
        return status;
    }
    plan = plan_start(triggers);
    return plan_level(folder, led, color, plan);
}

// The steps that set a trigger going once it is set: a blink's timer, and a
// fade's pattern, which rises from 0 to the level a steady call writes over
// on_ms and falls back over off_ms, the kernel moving linearly between them.
using TriggerSteps = Plan (*)(const LightEffect &effect, const std::string &level);

Plan blink_steps(const LightEffect &effect, const std::string & /*level*/) {
    return {{"trigger", "timer"},
            {"delay_on", std::to_string(effect.on_ms), true},
            {"delay_off", std::to_string(effect.off_ms), true}};
}

Plan breathe_steps(const LightEffect &effect, const std::string &level) {
    return {
        {"trigger", "pattern"},
        {"pattern",
         "0 " + std::to_string(effect.on_ms) + " " + level + " " + std::to_string(effect.off_ms),
         true},
        {"repeat", "-1", true}};
}

// An effect that a trigger runs: the trigger that must be listed, and its steps.
struct Triggered {
    bool TriggerList::*listed;
    TriggerSteps steps;
};
constexpr Triggered kBlink = {&TriggerList::has_timer, blink_steps};
constexpr Triggered kBreathe = {&TriggerList::has_pattern, breathe_steps};

std::int32_t triggered(const Folder &folder, const Led &led, const LightEffect &effect,
                       const Triggered &kind, Plan &plan) {
    if (effect.on_ms == 0 || effect.off_ms == 0) {
        return LIGHT_SERVICE_BAD_EFFECT;
    }
    if ((effect.color.rgb & LIGHT_COLOR_RESERVED_BITS) != 0) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    if (effect.color.rgb == 0) {
        return off(folder, led, plan);
    }
    TriggerList triggers;
    if (const auto status = read_triggers(folder, led, triggers); status != LIGHT_SERVICE_OK) {
        return status;
    }
    if (!(triggers.*kind.listed)) {
        // Nothing is written to tell an LED without a trigger from one gone.
        return folder.has_entry(led.name) ? LIGHT_SERVICE_UNSUPPORTED : LIGHT_SERVICE_NO_SUCH_LIGHT;
    }
    // Setting a trigger while an earlier one runs races with it, and the new
    // one may run at the earlier level; with the earlier trigger ended first,
    // the new one starts from the level just written.
    plan = plan_start(triggers);
    if (const auto status = plan_level(folder, led, effect.color, plan);
        status != LIGHT_SERVICE_OK) {
        return status;
    }
    // The level's plan ends with brightness.
    for (Step &step : kind.steps(effect, plan.back().text)) {
        plan.push_back(std::move(step));
    }
    return LIGHT_SERVICE_OK;
}

// Locks the light's LEDs, plans each with plan_led(led, the colour it shows,
// plan), and only once every plan is made runs them in turn, stopping at the
// first that fails. A steady or off call (by_logind) on a lone LED whose plan
// was refused asks logind.
template <typename PlanLed>
std::int32_t switch_light(const Folder &folder, Light &light, LightColorValue color,
                          PlanLed plan_led, bool by_logind) {
    const LedLocks locks(folder, light.leds);
    if (locks.status() != LIGHT_SERVICE_OK) {
        return locks.status();
    }
    // The light was found by its entries' names: only now, locked, is each
    // LED's own directory looked into, and everything read or written after
    // is relative to it. An entry that leads to no LED by then is a light
    // gone.
    for (Led &led : light.leds) {
        if (!read_led(led)) {
            return LIGHT_SERVICE_NO_SUCH_LIGHT;
        }
    }
    std::vector<Plan> plans(light.leds.size());
    for (std::size_t i = 0; i < plans.size(); ++i) {
        if (const auto status = plan_led(light.leds[i], light.colour_of(i, color), plans[i]);
            status != LIGHT_SERVICE_OK) {
            return status;
        }
    }
    for (std::size_t i = 0; i < plans.size(); ++i) {
        auto status = run(folder, light.leds[i], plans[i]);
        if (status == LIGHT_SERVICE_PERMISSION_DENIED && by_logind && light.leds.size() == 1) {
            status = run_by_logind(light.leds[i], plans[i]);
        }
        if (status != LIGHT_SERVICE_OK) {
            // Every plan writes: a part gone after an earlier one was
            // switched answers as an LED gone after a write.
            return i > 0 && status == LIGHT_SERVICE_NO_SUCH_LIGHT ? LIGHT_SERVICE_IO_ERROR : status;
        }
    }
    return LIGHT_SERVICE_OK;
}

std::int32_t switch_steady(const Folder &folder, Light &light, LightColorValue color) {
    return switch_light(
        folder, light, color,
        [&folder](const Led &led, LightColorValue shown, Plan &plan) {
            return steady(folder, led, shown, plan);
        },
        true);
}

std::int32_t switch_triggered(const Folder &folder, Light &light, const LightEffect &effect,
                              const Triggered &kind) {
    return switch_light(
        folder, light, effect.color,
        [&folder, &effect, &kind](const Led &led, LightColorValue shown, Plan &plan) {
            LightEffect part = effect;
            part.color = shown;
            return triggered(folder, led, part, kind, plan);
        },
        false);
}

}  // namespace

std::int32_t turn_on(const std::string &folder_path, std::uint32_t light_id,
                     OrvLightEffect effect) {
    const Folder folder(folder_path);
    Light light;
    if (const auto status = find_light(folder, light_id, light); status != LIGHT_SERVICE_OK) {
        return status;
    }
    if (effect.record() == nullptr) {
        return LIGHT_SERVICE_BAD_EFFECT;
    }
    LightEffect record{};
    std::memcpy(&record, effect.record(), sizeof record);
    switch (record.mode) {
        case LIGHT_EFFECT_STEADY:
            return switch_steady(folder, light, record.color);
        case LIGHT_EFFECT_BLINK:
            return switch_triggered(folder, light, record, kBlink);
        case LIGHT_EFFECT_BREATHE:
            return switch_triggered(folder, light, record, kBreathe);
        default:
            return LIGHT_SERVICE_BAD_EFFECT;
    }
}

std::int32_t turn_on_multi(const std::string &folder_path, std::uint32_t light_id,
                           const std::vector<LightColorValue> &colors) {
    const Folder folder(folder_path);
    Light light;
    if (const auto status = find_light(folder, light_id, light); status != LIGHT_SERVICE_OK) {
        return status;
    }
    // Every light, group or LED, is one colour zone.
    if (colors.size() != 1) {
        return LIGHT_SERVICE_BAD_COLOR;
    }
    return switch_steady(folder, light, colors.front());
}

std::int32_t turn_off(const std::string &folder_path, std::uint32_t light_id) {
    const Folder folder(folder_path);
    Light light;
    if (const auto status = find_light(folder, light_id, light); status != LIGHT_SERVICE_OK) {
        return status;
    }
    return switch_light(
        folder, light, {0},
        [&folder](const Led &led, LightColorValue, Plan &plan) { return off(folder, led, plan); },
        true);
}

}  // namespace led_class
