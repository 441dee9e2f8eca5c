/*
 * The light service on the kernel's own LED class, through liblight_ffi.z.so,
 * run inside a booted Linux with LIGHT_SERVICE_LEDS=/sys/class/leds. The LEDs
 * are QEMU's PS/2 keyboard's (input0::capslock, ...) and, for a while, those
 * of a keyboard made up through uinput. After every call it reads back what
 * the kernel shows: brightness, the active trigger, the timer's delays, the
 * pattern of a fade, and the log service's lines.
 *
 * Usage: led_kernel_test before-timer IDS   before ledtrig-timer and
 *                                            ledtrig-pattern are loaded;
 *                                            writes the ids it saw to IDS
 *        led_kernel_test after-timer IDS    after, with uinput loaded too;
 *                                            compares the ids with IDS
 *        led_kernel_test hid-devices        with the HID drivers loaded:
 *                                            emulated USB devices (hid_checks.h)
 * Exit status 0 when every check passed.
 */
#include <fcntl.h>
#include <linux/input-event-codes.h>
#include <pthread.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "as_user.h"
#include "expect.h"
#include "hid_checks.h"
#include "light_calls.h"
#include "light_ffi.h"
#include "sysfs_leds.h"
#include "udev_rule_effect.h"
#include "uinput_leds.h"

/* Record names hold 16 bytes. input0::capslock fills them exactly and input0::numlock needs 15,
   but input0::scrolllock has 18 characters and is listed as input0::scrolllo, with the cut-name
   capability added. */
static const char *const keyboard_leds[] = {"input0::capslock", "input0::numlock",
                                            "input0::scrolllock"};
enum { KEYBOARD_LEDS = sizeof keyboard_leds / sizeof keyboard_leds[0] };

static const char capslock[] = "input0::capslock";
static const char numlock[] = "input0::numlock";

/* Every entry of the folder is listed, with its own id and one zone. */
static void expect_whole_list(const LightList *list, uint32_t capabilities) {
    /* The folder is read straight from sysfs, so the library's list is compared with a second,
       independent view. The entries are compared index by index, which means the order has to
       agree as well as the number. */
    LedState states[MAX_LEDS];
    const size_t count = read_all_led_states(states);
    expect(list->count == count, "%zu lights listed for %zu LEDs", list->count, count);
    /* Stops at the shorter of the two, so that a wrong count, already reported above, does not
       lead to comparing entries that were never filled in. */
    for (size_t i = 0; i < list->count && i < count; ++i) {
        const Light *light = &list->lights[i];
        expect(strncmp(light->name, states[i].name, 16) == 0, "light %zu is '%s', the LED '%s'", i,
               light->name, states[i].name);
        expect(light->zones == 1, "%s has %u zones", light->name, light->zones);
        /* Looking back only at earlier entries compares each pair of ids once: light 2 is checked
           against lights 0 and 1. */
        for (size_t j = 0; j < i; ++j) {
            expect(list->lights[j].id != light->id, "%s and %s share the id %u",
                   list->lights[j].name, light->name, light->id);
        }
    }
    /* The argument holds what is expected of each keyboard LED before the name-cut bit, which
       depends on the name's length and is added per LED: 0 without the trigger modules, blink and
       breathe with them. */
    for (size_t i = 0; i < KEYBOARD_LEDS; ++i) {
        const Light *light = find_light(list, keyboard_leds[i]);
        const uint32_t expected = listed_capabilities(keyboard_leds[i], capabilities);
        if (expect(light != NULL, "%s is not listed", keyboard_leds[i])) {
            expect(light->capabilities == expected, "%s has capabilities %u, expected %u",
                   keyboard_leds[i], light->capabilities, expected);
        }
    }
}

/* Runs while the kernel offers neither trigger. Both effects have to be refused as unsupported
   without touching an LED, and the ids are then saved for the process that runs after the modules
   are loaded. */
static void before_timer(const char *ids_path) {
    LightList list;
    list_lights(&list);
    expect_whole_list(&list, 0);

    LedState before[MAX_LEDS];
    const size_t count = read_all_led_states(before);
    expect_turn_on("blink without the timer trigger", light_id(&list, capslock),
                   blinking(0xFFFFFF, 100, 100), LIGHT_SERVICE_UNSUPPORTED);
    /* The snapshot taken before the first call serves both comparisons. NULL exempts no LED, so
       even the one the call named must be as it was. */
    expect_others_unchanged("blink without the timer trigger", before, count, NULL);
    expect_turn_on("breathe without the pattern trigger", light_id(&list, capslock),
                   breathing(0xFFFFFF, 100, 100), LIGHT_SERVICE_UNSUPPORTED);
    expect_others_unchanged("breathe without the pattern trigger", before, count, NULL);

    FILE *ids = fopen(ids_path, "we");
    if (expect(ids != NULL, "%s cannot be written", ids_path)) {
        for (size_t i = 0; i < list.count; ++i) {
            /* One line for each light, name then id, in the form that expect_same_ids reads back
               with fscanf. */
            fprintf(ids, "%s %u\n", list.lights[i].name, list.lights[i].id);
        }
        fclose(ids);
    }
}

/* The ids another process saw before a module was loaded are the same now. */
static void expect_same_ids(const LightList *list, const char *ids_path) {
    FILE *ids = fopen(ids_path, "re");
    if (!expect(ids != NULL, "%s cannot be read", ids_path)) {
        return;
    }
    char name[17];
    unsigned int id = 0;
    size_t seen = 0;
    /* The width 16 leaves room for the terminator in name[17]. Reading ends at the first line that
       does not give both a name and a number, and so at the end of the file. */
    while (fscanf(ids, "%16s %u", name, &id) == 2) {
        ++seen;
        const Light *light = find_light(list, name);
        expect(light != NULL && light->id == id, "%s had id %u in the first process, now %u", name,
               id, light != NULL ? light->id : 0);
    }
    fclose(ids);
    /* The loop finds lights that went missing or changed their id, but not ones that were added.
       Comparing the totals covers those: 3 saved and 4 listed now would pass the loop and fail
       here. */
    expect(seen == list->count, "%zu lights in the first process, %zu now", seen, list->count);
}

/* Takes capslock through the transitions between steady, blink, breathe and off, checking the
   kernel's state after most steps, then uses numlock for the multi-colour call and for refusals.
   The order matters: many calls only prepare the state which the next one must replace. */
static void switching(const LightList *list) {
    const uint32_t caps = light_id(list, capslock);
    const uint32_t num = light_id(list, numlock);
    LedState before[MAX_LEDS];
    size_t count = read_all_led_states(before);

    /* From the keyboard's own trigger, which steady ends. */
    expect_turn_on("steady", caps, steady(0xFF8800), LIGHT_SERVICE_OK);
    /* These LEDs are only on or off, so the orange is expected as brightness 1. The delays are
       missing because their files exist only while the timer trigger is active. */
    expect_led("steady", capslock, "1", "none", "(missing)", "(missing)");
    expect_others_unchanged("steady", before, count, capslock);

    expect_turn_on("blink", caps, blinking(0x0000FF, 200, 800), LIGHT_SERVICE_OK);
    expect_led("blink", capslock, "(blinking)", "timer", "200", "800");
    /* Here the timer trigger is already active, so this covers changing the delays of a running
       blink rather than starting one. The colour has just its lowest bit set, which still counts
       as lit. */
    expect_turn_on("blink again", caps, blinking(0x000001, 300, 700), LIGHT_SERVICE_OK);
    expect_led("blink again", capslock, "(blinking)", "timer", "300", "700");
    /* Only the lowest bit of red is set. Together with 0x000001 above and 0x000100 below, it
       checks that a value of 1 in any one channel lights the LED. */
    expect_turn_on("steady after blink", caps, steady(0x010000), LIGHT_SERVICE_OK);
    expect_led("steady after blink", capslock, "1", "none", "(missing)", "(missing)");

    expect_turn_on("blink before off", caps, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    expect_turn_off("off", caps, LIGHT_SERVICE_OK);
    expect_led("off", capslock, "0", "none", "(missing)", "(missing)");
    expect_turn_on("blink before colour 0", caps, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    /* A blink in black has nothing to show, so it must end the running blink and leave the LED in
       the same state as turn_off does, although its delays are valid. */
    expect_turn_on("blink in colour 0", caps, blinking(0, 200, 800), LIGHT_SERVICE_OK);
    expect_led("blink in colour 0", capslock, "0", "none", "(missing)", "(missing)");

    /* A fade ends a blink and a fade before it, and any other effect ends
     * the fade. The kernel reads the pattern back as it was written. */
    expect_turn_on("blink before breathe", caps, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    expect_turn_on("breathe", caps, breathing(0xFFFFFF, 300, 700), LIGHT_SERVICE_OK);
    /* The pattern is pairs of a brightness and a time: from 0 the LED rises for the 300 ms on time
       to 1, then falls for the 700 ms off time back to 0. */
    expect_fading("breathe", capslock, "0 300 1 700");
    /* The smallest on time and the largest 32-bit off time. Read back as 4294967295, the off time
       shows that it was neither clamped nor turned into a negative number on the way. */
    expect_turn_on("breathe again", caps, breathing(0x000001, 1, 4294967295U), LIGHT_SERVICE_OK);
    expect_fading("breathe again", capslock, "0 1 1 4294967295");
    expect_turn_on("steady after breathe", caps, steady(0x010000), LIGHT_SERVICE_OK);
    expect_led("steady after breathe", capslock, "1", "none", "(missing)", "(missing)");
    expect_turn_on("breathe before blink", caps, breathing(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    expect_turn_on("blink after breathe", caps, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    expect_led("blink after breathe", capslock, "(blinking)", "timer", "200", "800");
    expect_turn_on("breathe before off", caps, breathing(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    expect_turn_off("off after breathe", caps, LIGHT_SERVICE_OK);
    expect_led("off after breathe", capslock, "0", "none", "(missing)", "(missing)");
    expect_turn_on("breathe before colour 0", caps, breathing(0xFFFFFF, 200, 800),
                   LIGHT_SERVICE_OK);
    expect_turn_on("breathe in colour 0", caps, breathing(0, 200, 800), LIGHT_SERVICE_OK);
    expect_led("breathe in colour 0", capslock, "0", "none", "(missing)", "(missing)");
    /* Still the snapshot from the start of the function: whatever capslock went through, the other
       LEDs must have kept their state. It is checked before numlock is switched for the first
       time. */
    expect_others_unchanged("switching capslock", before, count, capslock);

    /* A light with one zone takes exactly one colour in the multi call; two colours or none are
       refused further down. */
    const LightColorValue one[1] = {{0x000100}};
    expect_turn_on_multi("one colour", num, one, 1, LIGHT_SERVICE_OK);
    expect_led("one colour", numlock, "1", "none", "(missing)", "(missing)");
    expect_turn_on("blink before multi", num, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    expect_turn_on_multi("one colour after blink", num, one, 1, LIGHT_SERVICE_OK);
    expect_led("one colour after blink", numlock, "1", "none", "(missing)", "(missing)");

    /* Refused calls write nothing, whatever state they meet. */
    expect_turn_on("blink before refusals", num, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    /* Taken anew, with numlock blinking, because the first snapshot shows it before it was
       switched. A refused call that ended the blink first and validated its arguments later would
       show up against this one. */
    count = read_all_led_states(before);
    const LightColorValue two[2] = {{0xFF0000}, {0x00FF00}};
    /* Apart from the mode, this equals a steady red with both times 0, so the unknown mode 7 is
       the only thing that can be refused. */
    const LightEffect odd_mode = {{0xFF0000}, 7, 0, 0};
    expect_turn_on_multi("two colours", num, two, 2, LIGHT_SERVICE_BAD_COLOR);
    expect_turn_on_multi("no colour", num, NULL, 0, LIGHT_SERVICE_BAD_COLOR);
    /* The lowest bit above the 24 bits of red, green and blue. The colour part is 0, so a service
       that ignored the high bits would take this for off and return success. */
    expect_turn_on("reserved colour bits", num, steady(0x01000000), LIGHT_SERVICE_BAD_COLOR);
    /* The times are valid, so the bad colour alone decides the status. The breathing call below
       does the same with the highest bit, 0x80000000. */
    expect_turn_on("reserved colour bits, blinking", num, blinking(0x01FFFFFF, 1, 1),
                   LIGHT_SERVICE_BAD_COLOR);
    expect_turn_on("unknown mode", num, odd_mode, LIGHT_SERVICE_BAD_EFFECT);
    /* One zero time is enough to make the effect invalid. Blink is tried with a zero off time and
       breathe with a zero on time. */
    expect_turn_on("blink without off time", num, blinking(0xFFFFFF, 200, 0),
                   LIGHT_SERVICE_BAD_EFFECT);
    expect_turn_on("breathe without on time", num, breathing(0xFFFFFF, 0, 800),
                   LIGHT_SERVICE_BAD_EFFECT);
    expect_turn_on("reserved colour bits, breathing", num, breathing(0x80000000, 1, 1),
                   LIGHT_SERVICE_BAD_COLOR);
    /* The arguments sent to this id are valid ones, so the status can only be about the id. */
    const uint32_t nobody = unused_id(list);
    expect_turn_on("unknown id", nobody, steady(0xFFFFFF), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_turn_on_multi("unknown id", nobody, one, 1, LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_turn_off("unknown id", nobody, LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_others_unchanged("refused calls", before, count, NULL);
    /* Ends the blink that the refused calls had to leave alone, so that the later parts start with
       numlock dark. */
    expect_turn_off("numlock off", num, LIGHT_SERVICE_OK);
}

/* The first LED of list that is not in old and whose record name ends in
 * suffix. */
static const Light *new_light(const LightList *list, const LightList *old, const char *suffix) {
    for (size_t i = 0; i < list->count; ++i) {
        const char *name = list->lights[i].name;
        const size_t length = strlen(name);
        /* The length must exceed the suffix's, which keeps the subtraction below from wrapping and
           asks for some text before the suffix. An empty suffix matches any new light whose name
           is not empty. */
        if (find_light(old, name) == NULL && length > strlen(suffix) &&
            strcmp(name + length - strlen(suffix), suffix) == 0) {
            return &list->lights[i];
        }
    }
    return NULL;
}

/* Checks in one direction only: each old light must still be there with its id and capabilities,
   while additional lights are accepted. Callers check the number of lights themselves. */
static void expect_same_lights(const char *what, const LightList *list, const LightList *old) {
    for (size_t i = 0; i < old->count; ++i) {
        const Light *light = find_light(list, old->lights[i].name);
        expect(light != NULL && light->id == old->lights[i].id &&
                   light->capabilities == old->lights[i].capabilities,
               "%s: %s (id %u) is not listed as before", what, old->lights[i].name,
               old->lights[i].id);
    }
}

/* Adds a keyboard with two LEDs while the service is in use, switches them, removes it and checks
   that its ids stop working. The old lights must keep their ids and states throughout, so old has
   to be a list made just before, without that keyboard. */
static void hot_plug(const LightList *old) {
    LedState before[MAX_LEDS];
    const size_t count = read_all_led_states(before);
    const int device = uinput_leds_create();
    if (device < 0) {
        return;
    }
    LightList list;
    list_lights(&list);
    expect(list.count == old->count + 2, "%zu lights with the new keyboard, %zu before", list.count,
           old->count);
    expect_same_lights("with the new keyboard", &list, old);
    const Light *caps = new_light(&list, old, "::capslock");
    const Light *num = new_light(&list, old, "::numlock");
    if (!expect(caps != NULL && num != NULL, "the new keyboard's LEDs are not listed")) {
        /* The device is removed on this path too, or its LEDs would still be present in the parts
           that follow. */
        uinput_leds_destroy(device);
        return;
    }
    /* Its number decides whether its name is cut. */
    expect((caps->capabilities & ~(uint32_t)LIGHT_CAP_NAME_CUT) ==
                   (LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE) &&
               caps->zones == 1,
           "%s has capabilities %u and %u zones", caps->name, caps->capabilities, caps->zones);

    /* The light reaches the device: the kernel sends it the LED's value. */
    uinput_led_event(device, LED_CAPSL);
    expect_turn_on("new keyboard", caps->id, steady(0x00FF00), LIGHT_SERVICE_OK);
    expect_led("new keyboard", caps->name, "1", "none", "(missing)", "(missing)");
    expect(uinput_led_event(device, LED_CAPSL) == 1, "the new keyboard got no caps lock on");
    /* Left blinking on purpose: the keyboard is then removed while a trigger is active on one of
       its LEDs. */
    expect_turn_on("new keyboard blinks", num->id, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    /* The snapshot dates from before the keyboard was made, so it holds only the old LEDs and none
       has to be exempted. */
    expect_others_unchanged("switching the new keyboard", before, count, NULL);

    uinput_leds_destroy(device);
    LightList after;
    list_lights(&after);
    expect(after.count == old->count, "%zu lights after the keyboard went, %zu before", after.count,
           old->count);
    expect_same_lights("after the keyboard went", &after, old);
    const LightColorValue one[1] = {{0xFFFFFF}};
    /* Taken from the list made while the keyboard was present, since the new list no longer has
       these lights. */
    const uint32_t gone[2] = {caps->id, num->id};
    for (size_t i = 0; i < 2; ++i) {
        expect_turn_on("gone", gone[i], steady(0xFFFFFF), LIGHT_SERVICE_NO_SUCH_LIGHT);
        expect_turn_on("gone", gone[i], blinking(0xFFFFFF, 1, 1), LIGHT_SERVICE_NO_SUCH_LIGHT);
        expect_turn_on_multi("gone", gone[i], one, 1, LIGHT_SERVICE_NO_SUCH_LIGHT);
        expect_turn_off("gone", gone[i], LIGHT_SERVICE_NO_SUCH_LIGHT);
    }
    expect_others_unchanged("after the keyboard went", before, count, NULL);
}

/* Switches one light on and off until a call fails, from its own thread. */
typedef struct Hammer {
    uint32_t id;
    int32_t first_failure;
    /* Includes the failing call: a light that fails at its third call leaves 3 here. Until then
       its parity also selects the next call, even for on and odd for off. */
    unsigned long calls;
} Hammer;

static void *hammer(void *argument) {
    Hammer *h = argument;
    const LightEffect on = steady(0xFFFFFF);
    /* A failure is the only way out, so the LED must be removed before anyone joins this thread.
       The calls go directly to the library because the expect_ wrappers redirect the standard
       error of the whole process. */
    for (h->first_failure = 0; h->first_failure == 0; ++h->calls) {
        h->first_failure = (h->calls % 2 == 0) ? turn_on_light(h->id, &on) : turn_off_light(h->id);
    }
    return NULL;
}

/* An LED that vanishes while it is switched answers 1, or 6 when the call
 * had already written (1 says nothing was), never another failure, however
 * the removal falls between the service's steps. */
static void vanishing_while_used(void) {
    enum { ROUNDS = 40 };
    fflush(stderr);
    /* Kept so that the real standard error can be put back after the rounds. A capture made by
       list_lights inside the loop saves and restores the null device in the same way. */
    const int saved_stderr = dup(STDERR_FILENO); /* one failure line a round */
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDERR_FILENO);
    for (int round = 0; round < ROUNDS; ++round) {
        /* Listed again in each round, so that the LEDs of the keyboard made next are the only new
           ones. */
        LightList before;
        list_lights(&before);
        const int device = uinput_leds_create();
        if (device < 0) {
            /* Leaves the loop rather than the function, because standard error still has to be
               restored below. */
            break;
        }
        LightList list;
        list_lights(&list);
        /* Any of its two: from input10 on, the record cuts the names short. */
        const Light *led = new_light(&list, &before, "");
        if (!expect(led != NULL, "the new keyboard's LEDs are not listed")) {
            uinput_leds_destroy(device);
            break;
        }
        Hammer h = {led->id, 0, 0};
        pthread_t thread;
        const int started = pthread_create(&thread, NULL, hammer, &h) == 0;
        /* The removal then falls at a different step of a call each round. */
        const struct timespec pause = {0, (1 + round % 7) * 1000 * 1000};
        nanosleep(&pause, NULL);
        uinput_leds_destroy(device);
        if (expect(started, "no thread to switch the LED")) {
            /* The thread writes to h, which lives in this round's stack frame, so it has to finish
               before h is read and before the round ends. */
            pthread_join(thread, NULL);
            expect(h.first_failure == LIGHT_SERVICE_NO_SUCH_LIGHT ||
                       h.first_failure == LIGHT_SERVICE_IO_ERROR,
                   "round %d: the vanishing LED answered %d after %lu calls", round,
                   (int)h.first_failure, h.calls);
        }
    }
    dup2(saved_stderr, STDERR_FILENO);
    close(saved_stderr);
    close(null);
}

/* The functions handed to run_as_user take no arguments, so the id is passed through this
   variable. It must be set before they run. */
static uint32_t user_light; /* the LED the parts run as a user switch */

/* Listing must still work without write permission; only switching is refused. Each kind of call
   is tried with valid arguments, so that the permission alone decides the status. */
static void user_is_refused(void) {
    LightList list;
    list_lights(&list);
    expect(find_light(&list, capslock) != NULL, "the user's list lacks %s", capslock);
    const LightColorValue one[1] = {{0xFFFFFF}};
    expect_turn_on("no permission", user_light, steady(0xFFFFFF), LIGHT_SERVICE_PERMISSION_DENIED);
    expect_turn_on("no permission", user_light, blinking(0xFFFFFF, 200, 800),
                   LIGHT_SERVICE_PERMISSION_DENIED);
    expect_turn_on("no permission", user_light, breathing(0xFFFFFF, 200, 800),
                   LIGHT_SERVICE_PERMISSION_DENIED);
    expect_turn_on_multi("no permission", user_light, one, 1, LIGHT_SERVICE_PERMISSION_DENIED);
    expect_turn_off("no permission", user_light, LIGHT_SERVICE_PERMISSION_DENIED);
}

/* Blink and breathe are each done twice with different times: the first call has to activate the
   trigger, the second finds it active and has to rewrite its settings. */
static void user_switches(void) {
    expect_turn_on("the rule's group", user_light, steady(0xFFFFFF), LIGHT_SERVICE_OK);
    expect_led("the rule's group", capslock, "1", "none", "(missing)", "(missing)");
    expect_turn_on("the rule's group blinks", user_light, blinking(0xFFFFFF, 200, 800),
                   LIGHT_SERVICE_OK);
    expect_led("the rule's group blinks", capslock, "(blinking)", "timer", "200", "800");
    expect_turn_on("the rule's group blinks again", user_light, blinking(0xFFFFFF, 300, 700),
                   LIGHT_SERVICE_OK);
    expect_led("the rule's group blinks again", capslock, "(blinking)", "timer", "300", "700");
    expect_turn_on("the rule's group breathes", user_light, breathing(0xFFFFFF, 200, 800),
                   LIGHT_SERVICE_OK);
    expect_fading("the rule's group breathes", capslock, "0 200 1 800");
    expect_turn_on("the rule's group breathes again", user_light, breathing(0xFFFFFF, 300, 700),
                   LIGHT_SERVICE_OK);
    expect_fading("the rule's group breathes again", capslock, "0 300 1 700");
    expect_turn_off("the rule's group", user_light, LIGHT_SERVICE_OK);
    expect_led("the rule's group", capslock, "0", "none", "(missing)", "(missing)");
}

static void permissions(const LightList *list) {
    user_light = light_id(list, capslock);
    /* Blinking, so that a turn_off or a steady level written would show. */
    expect_turn_on("before the user", user_light, blinking(0xFFFFFF, 200, 800), LIGHT_SERVICE_OK);
    LedState before[MAX_LEDS];
    const size_t count = read_all_led_states(before);
    /* No group is added here, the group id being -1. The LEDs have not had the rule applied yet,
       so the user must be refused and the blink must go on. */
    run_as_user("without the rule", (gid_t)-1, user_is_refused);
    expect_others_unchanged("without the rule", before, count, NULL);

    for (size_t i = 0; i < count; ++i) {
        apply_rule_to_led(UDEV_RULE_FILE, before[i].name);
    }
    /* The timer's delay files and the pattern file appear only when their trigger is set, which is
       after the loop above has run. The udev process therefore runs for as long as the user
       switches the LED. */
    const pid_t udev = udev_start();
    run_as_user("with the rule", LEDS_GROUP, user_switches);
    udev_stop(udev);
    /* Only capslock may differ, as user_switches leaves it off instead of blinking. */
    expect_others_unchanged("with the rule", before, count, capslock);
}

/* One list serves all the parts, since the ids have to stay valid for the whole run. The ids are
   compared with the first process's before anything is switched. */
static void after_timer(const char *ids_path) {
    LightList list;
    list_lights(&list);
    expect_whole_list(&list, LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE);
    expect_same_ids(&list, ids_path);
    switching(&list);
    hot_plug(&list);
    vanishing_while_used();
    permissions(&list);
}

int main(int argc, char **argv) {
    /* Tested first because it is the one part without an IDS argument, which the argument count
       check below would reject. */
    if (argc == 2 && strcmp(argv[1], "hid-devices") == 0) {
        hid_device_checks();
    } else if (argc != 3) {
        fprintf(stderr, "usage: led_kernel_test before-timer|after-timer IDS | hid-devices\n");
        return 2;
    } else if (strcmp(argv[1], "before-timer") == 0) {
        before_timer(argv[2]);
    } else if (strcmp(argv[1], "after-timer") == 0) {
        after_timer(argv[2]);
    } else {
        fprintf(stderr, "led_kernel_test: unknown part '%s'\n", argv[1]);
        return 2;
    }
    printf("led_kernel_test %s: %d failed checks\n", argv[1], expect_failures);
    /* A failed check gives 1, while a wrong command line has already returned 2, so a caller can
       tell the two apart. */
    return expect_failures == 0 ? 0 : 1;
}
