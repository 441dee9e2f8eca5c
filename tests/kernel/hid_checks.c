/*
 * The light service against the kernel's own drivers of three USB HID
 * devices emulated through uhid: a blink(1) (hid-led), a DualSense
 * (hid-playstation) and a DualShock 4 (hid-sony). Each check looks at the
 * bytes the driver sent the device for a call, made through the library and
 * again through lightctl. Their fades are in hid_fades.c.
 */
#include "hid_checks.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "as_user.h"
#include "callers.h"
#include "expect.h"
#include "hid_devices.h"
#include "hid_fades.h"
#include "hid_races.h"
#include "light_calls.h"
#include "light_ffi.h"
#include "sysfs_leds.h"
#include "udev_rule_effect.h"

/* For a report the driver sends from a worker once the write returned. */
enum { REPORT_WAIT_MS = 2000 };

static const Caller callers[] = {THROUGH_LIBRARY, THROUGH_LIGHTCTL};

/* Each check makes its calls through the caller it is given, and its setting
 * up and cleaning up through the library. lightctl, a process for every call,
 * takes only the first case of a table of like cases: its arguments reach the
 * same calls as the library's. */
static size_t cases_for(Caller caller, size_t count) {
    return caller == THROUGH_LIBRARY ? count : 1;
}

static void hex(const HidReport *report, char *text, size_t size) {
    text[0] = '\0';
    for (size_t i = 0, at = 0; report != NULL && i < report->size && at + 3 < size; ++i) {
        at += (size_t)snprintf(text + at, size - at, "%02x", report->bytes[i]);
    }
}

/* The last report since mark, shown when an expected one did not come. */
static void show_last(const char *what, HidDevice *device, size_t mark) {
    const HidReport *reports = NULL;
    const size_t count = hid_device_reports(device, mark, &reports);
    char text[2 * HID_REPORT_SIZE + 1];
    hex(count > 0 ? &reports[count - 1] : NULL, text, sizeof text);
    printf("  %s: %zu reports since, the last '%s'\n", what, count, text);
}

static void expect_report(const char *what, HidDevice *device, size_t mark, HidMatch match,
                          void *context) {
    if (!expect(hid_device_wait(device, mark, match, context, REPORT_WAIT_MS) != NULL,
                "%s: the device got no such report", what)) {
        show_last(what, device, mark);
    }
}

static uint32_t id_of(const HidDevice *device, const char *suffix) {
    return led_light_id(hid_device_led(device, suffix));
}

/* blink(1): each write sends the group's colour, "01 63 RR GG BB 00 00 NN
 * 00", NN 1 for led0 and 2 for led1, and returns once it is answered. */
typedef struct Blink1Led {
    const char *suffix;
    unsigned char group;
    size_t byte; /* RR, GG or BB */
} Blink1Led;

static const Blink1Led red0 = {"red:led0", 1, 2};
static const Blink1Led green0 = {"green:led0", 1, 3};
static const Blink1Led red1 = {"red:led1", 2, 2};
static const Blink1Led green1 = {"green:led1", 2, 3};
static const Blink1Led blue1 = {"blue:led1", 2, 4};

int is_group_report(const HidReport *report, unsigned char group) {
    return strcmp(report->event, "set-feature") == 0 && report->size == 9 &&
           report->bytes[0] == 0x01 && report->bytes[1] == 0x63 && report->bytes[7] == group;
}

const HidReport *last_group_report(HidDevice *blink1, size_t mark, unsigned char group) {
    const HidReport *reports = NULL;
    for (size_t i = hid_device_reports(blink1, mark, &reports); i > 0; --i) {
        if (is_group_report(&reports[i - 1], group)) {
            return &reports[i - 1];
        }
    }
    return NULL;
}

/* The group's last colour since mark is red, green, blue, answered as
 * answer. */
static void expect_group(const char *what, HidDevice *blink1, size_t mark, unsigned char group,
                         const unsigned char rgb[3], const char *answer) {
    const HidReport *report = last_group_report(blink1, mark, group);
    const unsigned char wanted[9] = {0x01, 0x63, rgb[0], rgb[1], rgb[2], 0, 0, group, 0};
    char found[2 * HID_REPORT_SIZE + 1];
    hex(report, found, sizeof found);
    expect(report != NULL && memcmp(report->bytes, wanted, sizeof wanted) == 0 &&
               strcmp(report->answer, answer) == 0,
           "%s: led%d's last report is '%s' (%s), expected RR GG BB %02x %02x %02x (%s)", what,
           group - 1, found, report != NULL ? report->answer : "none", rgb[0], rgb[1], rgb[2],
           answer);
}

/* Levels on 255-level LEDs: the brightest component, unscaled; the other
 * LEDs of the group keep their bytes, the other group gets nothing. */
static void blink1_levels(Caller caller, HidDevice *blink1) {
    const uint32_t red = id_of(blink1, red0.suffix);
    const uint32_t green = id_of(blink1, green0.suffix);
    const size_t first = hid_device_mark(blink1);
    expect_turn_on("blink(1) green", green, steady(0x104020), LIGHT_SERVICE_OK);
    expect_group("blink(1) green", blink1, first, 1, (const unsigned char[]){0, 0x40, 0}, "ok");
    const struct {
        const char *what;
        uint32_t rgb;
        unsigned char level;
    } levels[] = {
        {"blink(1) red, 0x80 in blue", 0x123480, 0x80},
        {"blink(1) red, 0xff in green", 0x00ff00, 0xff},
        {"blink(1) red, 0x01 in red", 0x010000, 0x01},
    };
    for (size_t i = 0; i < cases_for(caller, sizeof levels / sizeof levels[0]); ++i) {
        const size_t mark = hid_device_mark(blink1);
        caller_turn_on(caller, levels[i].what, red, steady(levels[i].rgb), LIGHT_SERVICE_OK);
        expect_group(levels[i].what, blink1, mark, 1,
                     (const unsigned char[]){levels[i].level, 0x40, 0}, "ok");
    }
    size_t mark = hid_device_mark(blink1);
    const LightColorValue one[1] = {{0x000080}};
    caller_turn_on_multi(caller, "blink(1) red, one colour", red, one, 1, LIGHT_SERVICE_OK);
    expect_group("blink(1) red, one colour", blink1, mark, 1,
                 (const unsigned char[]){0x80, 0x40, 0}, "ok");
    mark = hid_device_mark(blink1);
    caller_turn_off(caller, "blink(1) red off", red, LIGHT_SERVICE_OK);
    expect_group("blink(1) red off", blink1, mark, 1, (const unsigned char[]){0, 0x40, 0}, "ok");
    expect_turn_off("blink(1) green off", green, LIGHT_SERVICE_OK);
    expect(last_group_report(blink1, first, 2) == NULL, "blink(1): led1 got a report");
}

/* DualSense: output report 2 carries the lightbar's red, green and blue at
 * 45 to 47 when byte 2 has 0x04, and the player LEDs' bits at 44 when it has
 * 0x10. */
typedef struct DualSenseState {
    unsigned char flag;
    size_t at;
    size_t size;
    unsigned char bytes[3];
} DualSenseState;

static int dualsense_shows(const HidReport *report, void *context) {
    const DualSenseState *state = context;
    return strcmp(report->event, "output") == 0 && report->size >= 48 && report->bytes[0] == 0x02 &&
           (report->bytes[2] & state->flag) != 0 &&
           memcmp(report->bytes + state->at, state->bytes, state->size) == 0;
}

static void expect_lightbar(const char *what, HidDevice *dualsense, size_t mark, uint32_t rgb) {
    DualSenseState lightbar = {0x04, 45, 3, {rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff}};
    expect_report(what, dualsense, mark, dualsense_shows, &lightbar);
}

static void expect_players(const char *what, HidDevice *dualsense, size_t mark,
                           unsigned char bits) {
    DualSenseState players = {0x10, 44, 1, {bits}};
    expect_report(what, dualsense, mark, dualsense_shows, &players);
}

/* A multicolour LED gives each component exactly; a player LED only its
 * bit. */
static void dualsense_colours(Caller caller, HidDevice *dualsense) {
    const uint32_t lightbar = id_of(dualsense, "rgb:indicator");
    size_t mark = hid_device_mark(dualsense);
    caller_turn_on(caller, "lightbar", lightbar, steady(0x102030), LIGHT_SERVICE_OK);
    expect_lightbar("lightbar", dualsense, mark, 0x102030);
    mark = hid_device_mark(dualsense);
    const LightColorValue one[1] = {{0xff8001}};
    caller_turn_on_multi(caller, "lightbar, one colour", lightbar, one, 1, LIGHT_SERVICE_OK);
    expect_lightbar("lightbar, one colour", dualsense, mark, 0xff8001);
    mark = hid_device_mark(dualsense);
    caller_turn_off(caller, "lightbar off", lightbar, LIGHT_SERVICE_OK);
    expect_lightbar("lightbar off", dualsense, mark, 0);

    /* The driver lights player 3 for the first controller: off first, so
     * that the bits start from none. lightctl takes the first step after
     * that. */
    const uint32_t players[2] = {id_of(dualsense, "white:player-1"),
                                 id_of(dualsense, "white:player-3")};
    const struct {
        const char *what;
        size_t player; /* of players */
        int on;
        unsigned char bits;
    } steps[] = {
        {"player 3 off first", 1, 0, 0},   {"player 3", 1, 1, 0x04},
        {"player 1 beside 3", 0, 1, 0x05}, {"player 3 off", 1, 0, 0x01},
        {"player 1 off", 0, 0, 0},
    };
    const size_t step_count = caller == THROUGH_LIBRARY ? sizeof steps / sizeof steps[0] : 2;
    for (size_t i = 0; i < step_count; ++i) {
        mark = hid_device_mark(dualsense);
        const Caller by = i == 0 ? THROUGH_LIBRARY : caller;
        if (steps[i].on) {
            caller_turn_on(by, steps[i].what, players[steps[i].player], steady(0xffffff),
                           LIGHT_SERVICE_OK);
        } else {
            caller_turn_off(by, steps[i].what, players[steps[i].player], LIGHT_SERVICE_OK);
        }
        expect_players(steps[i].what, dualsense, mark, steps[i].bits);
    }
}

/* DualShock 4: output report 5 carries red, green and blue at 6 to 8 and
 * the hardware blink's on and off times at 9 and 10, in 10 ms. */
typedef struct DualShock4State {
    size_t at;
    unsigned char bytes[3];
    size_t size;
} DualShock4State;

static int dualshock4_shows(const HidReport *report, void *context) {
    const DualShock4State *state = context;
    return strcmp(report->event, "output") == 0 && report->size >= 11 && report->bytes[0] == 0x05 &&
           memcmp(report->bytes + state->at, state->bytes, state->size) == 0;
}

/* The timer trigger on the global LED blinks in hardware: the device gets
 * the delays in its own units, and a steady colour stops it. The global LED
 * also gates the colour, which the device gets only while it is on, as the
 * driver starts it. */
static void dualshock4_blinking(Caller caller, HidDevice *dualshock4) {
    const uint32_t red = id_of(dualshock4, "red");
    const uint32_t global = id_of(dualshock4, "global");
    size_t mark = hid_device_mark(dualshock4);
    caller_turn_on(caller, "DualShock 4 red", red, steady(0x008000), LIGHT_SERVICE_OK);
    DualShock4State level = {6, {0x80}, 1};
    expect_report("DualShock 4 red", dualshock4, mark, dualshock4_shows, &level);
    mark = hid_device_mark(dualshock4);
    expect_turn_off("DualShock 4 red off", red, LIGHT_SERVICE_OK);
    DualShock4State off = {6, {0}, 1};
    expect_report("DualShock 4 red off", dualshock4, mark, dualshock4_shows, &off);

    const struct {
        const char *what;
        uint32_t on_ms;
        uint32_t off_ms;
        unsigned char units[2];
    } blinks[] = {
        {"global blinks 200/800", 200, 800, {20, 80}},
        {"global blinks again, 120/360", 120, 360, {12, 36}},
    };
    for (size_t i = 0; i < cases_for(caller, sizeof blinks / sizeof blinks[0]); ++i) {
        mark = hid_device_mark(dualshock4);
        caller_turn_on(caller, blinks[i].what, global,
                       blinking(0xffffff, blinks[i].on_ms, blinks[i].off_ms), LIGHT_SERVICE_OK);
        DualShock4State delays = {9, {blinks[i].units[0], blinks[i].units[1]}, 2};
        expect_report(blinks[i].what, dualshock4, mark, dualshock4_shows, &delays);
    }
    mark = hid_device_mark(dualshock4);
    caller_turn_on(caller, "global steady", global, steady(0xffffff), LIGHT_SERVICE_OK);
    DualShock4State stopped = {9, {0, 0}, 2};
    expect_report("global steady", dualshock4, mark, dualshock4_shows, &stopped);
}

/* Counts the changes between on and off in one LED's byte of the blink(1)'s
 * reports, with their times, until it has seen wanted of them. */
typedef struct Phases {
    const Blink1Led *led;
    unsigned char level;
    int wanted;
    int changes;
    int last;        /* the last byte seen, -1 for none */
    long long at[8]; /* when each change came */
    int on[8];       /* whether it was to on */
    int other_level; /* a byte neither 0 nor level, or -1 */
} Phases;

static int counts_phases(const HidReport *report, void *context) {
    Phases *phases = context;
    if (!is_group_report(report, phases->led->group)) {
        return 0;
    }
    const int value = report->bytes[phases->led->byte];
    if (value != 0 && value != phases->level && phases->other_level < 0) {
        phases->other_level = value;
    }
    if (phases->last < 0 || (value != 0) != (phases->last != 0)) {
        phases->at[phases->changes] = report->ns;
        phases->on[phases->changes] = value != 0;
        ++phases->changes;
    }
    phases->last = value;
    return phases->changes == phases->wanted;
}

/* Waits for wanted changes of the LED's byte since mark. */
static int wait_phases(HidDevice *blink1, size_t mark, Phases *phases, int timeout_ms) {
    phases->changes = 0;
    phases->last = -1;
    phases->other_level = -1;
    return hid_device_wait(blink1, mark, counts_phases, phases, timeout_ms) != NULL;
}

/* Re-blinking at another level while a fast blink runs blinks at the new
 * level, in every round: from the first report after the call on, the LED
 * shows no other level. The rounds take turns between the callers. */
static void blink1_reblinking(HidDevice *blink1) {
    /* One tick of the kernel's timer: the race of blinking again while a
     * blink runs shows most where the blink changes most often. */
    enum { ROUNDS = 20, DELAY_MS = 4 };
    static const unsigned char levels[] = {0xff, 0x80, 0x40, 0xc0};
    const uint32_t id = id_of(blink1, blue1.suffix);
    expect_turn_on("the first fast blink", id, blinking(0xff, DELAY_MS, DELAY_MS),
                   LIGHT_SERVICE_OK);
    int failed = 0;
    for (int round = 1; round <= ROUNDS; ++round) {
        const Caller caller = callers[round % 2];
        const unsigned char level = levels[round % (sizeof levels / sizeof levels[0])];
        char what[96];
        snprintf(what, sizeof what, "re-blink round %d at 0x%02x through %s", round, level,
                 caller_name(caller));
        caller_turn_on(caller, what, id, blinking(level, DELAY_MS, DELAY_MS), LIGHT_SERVICE_OK);
        /* Two phases, one of them on. */
        Phases phases = {&blue1, level, 2, 0, -1, {0}, {0}, -1};
        const int seen = wait_phases(blink1, hid_device_mark(blink1), &phases, REPORT_WAIT_MS);
        failed += !expect(seen && phases.other_level < 0, "%s: it blinked at 0x%02x", what,
                          phases.other_level < 0 ? 0 : phases.other_level);
    }
    printf("re-blinking: %d of %d rounds at the new level\n", ROUNDS - failed, ROUNDS);
    expect_turn_off("re-blinking off", id, LIGHT_SERVICE_OK);
}

/* The reports alternate between the level and 0, each phase near the time
 * asked: the kernel's timer runs in ticks of a few milliseconds, and under
 * emulation the driver's work may come late. */
static int near(long long ns, uint32_t asked_ms) {
    const long long ms = ns / 1000000;
    return ms >= (long long)asked_ms - 10 && ms <= (long long)asked_ms * 3 / 2 + 30;
}

static void blink1_timing(HidDevice *blink1) {
    enum { ON_MS = 30, OFF_MS = 60 };
    const uint32_t id = id_of(blink1, red1.suffix);
    expect_turn_on("timed blink", id, blinking(0x00c000, ON_MS, OFF_MS), LIGHT_SERVICE_OK);
    const size_t mark = hid_device_mark(blink1);
    Phases phases = {&red1, 0xc0, 5, 0, -1, {0}, {0}, -1};
    const int seen = wait_phases(blink1, mark, &phases, REPORT_WAIT_MS);
    expect(seen && phases.other_level < 0, "timed blink: %d changes seen, a level 0x%02x",
           phases.changes, phases.other_level < 0 ? 0 : phases.other_level);
    for (int i = 0; seen && i + 1 < phases.changes; ++i) {
        const long long lasted = phases.at[i + 1] - phases.at[i];
        const uint32_t asked = phases.on[i] ? ON_MS : OFF_MS;
        expect(near(lasted, asked) && phases.on[i + 1] != phases.on[i],
               "timed blink: an %s phase of %lld ms, asked %" PRIu32 " ms",
               phases.on[i] ? "on" : "off", lasted / 1000000, asked);
    }
    expect_turn_off("timed blink off", id, LIGHT_SERVICE_OK);
}

static int is_group2_report(const HidReport *report, void *context) {
    (void)context;
    return is_group_report(report, 2);
}

/* A steady colour after a blink ends the blink and stays at its level: no
 * report comes for three of the blink's periods. */
static void blink1_steady_after_blink(Caller caller, HidDevice *blink1) {
    enum { DELAY_MS = 20 };
    const char *led = hid_device_led(blink1, green1.suffix);
    const uint32_t id = led_light_id(led);
    expect_turn_on("blink before steady", id, blinking(0xffffff, DELAY_MS, DELAY_MS),
                   LIGHT_SERVICE_OK);
    Phases phases = {&green1, 0xff, 2, 0, -1, {0}, {0}, -1};
    expect(wait_phases(blink1, hid_device_mark(blink1), &phases, REPORT_WAIT_MS),
           "blink before steady (%s): it does not blink", caller_name(caller));
    const size_t before = hid_device_mark(blink1);
    caller_turn_on(caller, "steady after blink", id, steady(0x800000), LIGHT_SERVICE_OK);
    expect_group("steady after blink", blink1, before, 2, (const unsigned char[]){0, 0x80, 0},
                 "ok");
    const size_t after = hid_device_mark(blink1);
    expect(hid_device_wait(blink1, after, is_group2_report, NULL, 6 * DELAY_MS) == NULL,
           "steady after blink (%s): the LED still changes", caller_name(caller));
    expect_led("steady after blink", led, "128", "none", "(missing)", "(missing)");
    expect_turn_off("steady after blink, off", id, LIGHT_SERVICE_OK);
}

/* A report the device answers with an error: the kernel logs it and reports
 * success, keeping the level the device refused. */
static void blink1_refusing(Caller caller, HidDevice *blink1) {
    const char *led = hid_device_led(blink1, green1.suffix);
    const uint32_t id = led_light_id(led);
    const size_t mark = hid_device_mark(blink1);
    hid_device_fail_next(blink1);
    caller_turn_on(caller, "refused report", id, steady(0x000080), LIGHT_SERVICE_OK);
    expect_group("refused report", blink1, mark, 2, (const unsigned char[]){0, 0x80, 0}, "error");
    expect_led("refused report", led, "128", "none", "(missing)", "(missing)");
    expect_turn_off("after the refused report", id, LIGHT_SERVICE_OK);
}

/* A report the device never answers: the write waits for the kernel to give
 * up on it, 5 s, and then succeeds. The call runs in a child process while
 * the other checks go on; its status and how long it took come back through
 * a pipe. */
typedef struct Unanswered {
    pid_t child;
    int pipe;
} Unanswered;

static Unanswered start_unanswered(HidDevice *spare) {
    Unanswered unanswered = {-1, -1};
    const uint32_t id = id_of(spare, red0.suffix);
    int ends[2];
    if (!expect(pipe(ends) == 0, "no pipe for the unanswered call")) {
        return unanswered;
    }
    hid_device_ignore_next(spare);
    fflush(stdout);
    unanswered.child = fork();
    if (unanswered.child == 0) {
        close(ends[0]);
        struct timespec start;
        struct timespec end;
        const LightEffect level = steady(0x000080);
        clock_gettime(CLOCK_MONOTONIC, &start);
        const int32_t status = turn_on_light(id, &level);
        clock_gettime(CLOCK_MONOTONIC, &end);
        const long long ms =
            (end.tv_sec - start.tv_sec) * 1000LL + (end.tv_nsec - start.tv_nsec) / 1000000;
        char result[64];
        const int length = snprintf(result, sizeof result, "%" PRId32 " %lld", status, ms);
        _exit(write(ends[1], result, (size_t)length) == length ? 0 : 1);
    }
    close(ends[1]);
    unanswered.pipe = ends[0];
    expect(unanswered.child > 0, "no process for the unanswered call");
    return unanswered;
}

static void finish_unanswered(Unanswered unanswered, HidDevice *spare, size_t mark) {
    if (unanswered.child <= 0) {
        return;
    }
    char result[64] = "";
    const ssize_t length = read(unanswered.pipe, result, sizeof result - 1);
    result[length > 0 ? length : 0] = '\0';
    close(unanswered.pipe);
    waitpid(unanswered.child, NULL, 0);
    int status = -1;
    long long ms = 0;
    expect(sscanf(result, "%d %lld", &status, &ms) == 2 && status == 0 && ms >= 4000,
           "unanswered report: turn_on_light answered '%s' (status, ms), expected 0 after the "
           "kernel's 5 s",
           result);
    expect_group("unanswered report", spare, mark, 1, (const unsigned char[]){0x80, 0, 0}, "none");
}

/* With a rule that lets the group write brightness alone, steady calls and
 * turn_off of an LED with no trigger active are all the user can do, and
 * enough. */
static uint32_t brightness_only_light;

static void user_switches_brightness(void) {
    char id[16];
    snprintf(id, sizeof id, "%" PRIu32, brightness_only_light);
    expect_lightctl("brightness alone", (const char *[]){"on", id, "--color", "808080", NULL},
                    LIGHT_SERVICE_OK);
    expect_lightctl("brightness alone", (const char *[]){"off", id, NULL}, LIGHT_SERVICE_OK);
    expect_turn_on("brightness alone", brightness_only_light, steady(0x808080), LIGHT_SERVICE_OK);
    expect_turn_off("brightness alone", brightness_only_light, LIGHT_SERVICE_OK);
}

static void brightness_alone(HidDevice *blink1) {
    apply_rule_to_led(BRIGHTNESS_RULE_FILE, hid_device_led(blink1, red0.suffix));
    brightness_only_light = id_of(blink1, red0.suffix);
    const size_t mark = hid_device_mark(blink1);
    run_as_user("brightness alone", LEDS_GROUP, user_switches_brightness);
    const HidReport *reports = NULL;
    const size_t count = hid_device_reports(blink1, mark, &reports);
    static const unsigned char levels[] = {0x80, 0, 0x80, 0};
    size_t seen = 0;
    for (size_t i = 0; i < count; ++i) {
        if (is_group_report(&reports[i], 1)) {
            expect(seen < sizeof levels && reports[i].bytes[2] == levels[seen] &&
                       strcmp(reports[i].answer, "ok") == 0,
                   "brightness alone: report %zu of led0 has red 0x%02x", seen,
                   reports[i].bytes[2]);
            ++seen;
        }
    }
    expect(seen == sizeof levels, "brightness alone: %zu reports of led0, expected %zu", seen,
           sizeof levels);
}

/* Groups: a device's red, green and blue LEDs named alike are one more
 * light, named with rgb for the colour, whose id is that name's. */
static void group_name(const HidDevice *device, const char *red_suffix, char name[LED_NAME_SIZE]) {
    const char *red = hid_device_led(device, red_suffix);
    const char *field = strstr(red, ":red");
    name[0] = '\0';
    if (expect(field != NULL, "%s has no red field", red)) {
        snprintf(name, LED_NAME_SIZE, "%.*s:rgb%s", (int)(field - red), red, field + 4);
    }
}

uint32_t group_id(const HidDevice *device, const char *red_suffix) {
    char name[LED_NAME_SIZE];
    group_name(device, red_suffix, name);
    return led_light_id(name);
}

/* The colour a report carries: the blink(1)'s led0 group, or the DualShock
 * 4's lightbar. */
typedef int (*ColourOf)(const HidReport *report, unsigned char rgb[3]);

static int blink1_led0_colour(const HidReport *report, unsigned char rgb[3]) {
    if (!is_group_report(report, 1)) {
        return 0;
    }
    memcpy(rgb, report->bytes + 2, 3);
    return 1;
}

static int dualshock4_colour(const HidReport *report, unsigned char rgb[3]) {
    if (strcmp(report->event, "output") != 0 || report->size < 11 || report->bytes[0] != 0x05) {
        return 0;
    }
    memcpy(rgb, report->bytes + 6, 3);
    return 1;
}

/* A blinking group: its parts lit together at lit, then all dark, every
 * byte only ever 0 or its part's level from then on (before, the parts not
 * yet written show the colour before). */
typedef struct GroupBlink {
    ColourOf colour_of;
    unsigned char lit[3];
    int lit_seen;
    int stray;
} GroupBlink;

static int blinks_whole(const HidReport *report, void *context) {
    GroupBlink *blink = context;
    unsigned char rgb[3];
    if (!blink->colour_of(report, rgb)) {
        return 0;
    }
    for (size_t i = 0; i < 3 && blink->lit_seen; ++i) {
        blink->stray |= rgb[i] != 0 && rgb[i] != blink->lit[i];
    }
    if (memcmp(rgb, blink->lit, 3) == 0) {
        blink->lit_seen = 1;
    }
    return blink->lit_seen && rgb[0] == 0 && rgb[1] == 0 && rgb[2] == 0;
}

static void expect_group_blinks(const char *what, HidDevice *device, ColourOf colour_of,
                                uint32_t id, uint32_t rgb) {
    GroupBlink blink = {colour_of, {rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff}, 0, 0};
    const size_t mark = hid_device_mark(device);
    expect_turn_on(what, id, blinking(rgb, 100, 100), LIGHT_SERVICE_OK);
    if (!expect(hid_device_wait(device, mark, blinks_whole, &blink, REPORT_WAIT_MS) != NULL,
                "%s: the parts were not seen lit together and then dark", what)) {
        show_last(what, device, mark);
    }
    expect(!blink.stray, "%s: a part showed a level not its own", what);
}

static int is_group1_report(const HidReport *report, void *context) {
    (void)context;
    return is_group_report(report, 1);
}

/* The blink(1)'s led0 group: its parts written red, green, blue, each
 * write one report of the group's three levels; blinking, its parts' timers
 * in step enough to be lit together; and off, no report after. */
static void blink1_group(HidDevice *blink1) {
    char name[LED_NAME_SIZE];
    group_name(blink1, red0.suffix, name);
    const uint32_t id = led_light_id(name);
    expect_turn_off("blink(1) group off first", id, LIGHT_SERVICE_OK);
    const size_t mark = hid_device_mark(blink1);
    expect_turn_on("blink(1) group orange", id, steady(0xff8800), LIGHT_SERVICE_OK);
    static const unsigned char steps[3][3] = {{0xff, 0, 0}, {0xff, 0x88, 0}, {0xff, 0x88, 0}};
    const HidReport *reports = NULL;
    const size_t count = hid_device_reports(blink1, mark, &reports);
    size_t seen = 0;
    for (size_t i = 0; i < count; ++i) {
        unsigned char rgb[3];
        if (blink1_led0_colour(&reports[i], rgb)) {
            expect(seen < 3 && memcmp(rgb, steps[seen], 3) == 0,
                   "blink(1) group orange: report %zu of led0 is %02x %02x %02x", seen, rgb[0],
                   rgb[1], rgb[2]);
            ++seen;
        }
    }
    expect(seen == 3, "blink(1) group orange: %zu reports of led0, expected 3", seen);
    expect_group("blink(1) group orange", blink1, mark, 1, steps[2], "ok");

    expect_group_blinks("blink(1) group blinking", blink1, blink1_led0_colour, id, 0x00ff80);
    const size_t off = hid_device_mark(blink1);
    expect_turn_off("blink(1) group off", id, LIGHT_SERVICE_OK);
    expect_group("blink(1) group off", blink1, off, 1, (const unsigned char[]){0, 0, 0}, "ok");
    const size_t after = hid_device_mark(blink1);
    expect(hid_device_wait(blink1, after, is_group1_report, NULL, 300) == NULL,
           "blink(1) group off: led0 still gets reports");
}

/* A lit lightbar in a report sent after *context, a CLOCK_MONOTONIC time in
 * nanoseconds. */
static int dualshock4_lit_after(const HidReport *report, void *context) {
    unsigned char rgb[3];
    return report->ns > *(const long long *)context && dualshock4_colour(report, rgb) &&
           (rgb[0] != 0 || rgb[1] != 0 || rgb[2] != 0);
}

/* The DualShock 4's lightbar group: the device gets the three colour bytes
 * of one report once the last part is written, and its software blink. */
static void dualshock4_group(HidDevice *dualshock4) {
    const uint32_t id = group_id(dualshock4, "red");
    const uint32_t global = id_of(dualshock4, "global");
    expect_turn_on("DualShock 4 global on", global, steady(0xffffff), LIGHT_SERVICE_OK);
    size_t mark = hid_device_mark(dualshock4);
    expect_turn_on("DualShock 4 group", id, steady(0x102030), LIGHT_SERVICE_OK);
    DualShock4State colour = {6, {0x10, 0x20, 0x30}, 3};
    expect_report("DualShock 4 group", dualshock4, mark, dualshock4_shows, &colour);
    expect_group_blinks("DualShock 4 group blinking", dualshock4, dualshock4_colour, id, 0x800040);
    mark = hid_device_mark(dualshock4);
    expect_turn_off("DualShock 4 group off", id, LIGHT_SERVICE_OK);
    /* The driver sends only changes, and the blink may have been dark: no
     * report lights the lightbar once the reports queued by then are sent. */
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long long settled = now.tv_sec * 1000000000LL + now.tv_nsec + 200000000LL;
    expect(hid_device_wait(dualshock4, mark, dualshock4_lit_after, &settled, 700) == NULL,
           "DualShock 4 group off: the lightbar still lights");
}

/* Once the device is gone its lights' ids answer 1, and nothing else
 * changes: no other LED, and no other device gets a report. */
static void unplugging(HidDevice *spare, HidDevice *others, size_t other_count) {
    uint32_t ids[HID_MAX_LEDS];
    for (size_t i = 0; i < spare->led_count; ++i) {
        ids[i] = led_light_id(spare->leds[i]);
    }
    const size_t count = spare->led_count;
    const uint32_t groups[2] = {group_id(spare, red0.suffix), group_id(spare, red1.suffix)};
    hid_device_destroy(spare);
    LedState before[MAX_LEDS];
    const size_t led_count = read_all_led_states(before);
    size_t marks[4];
    for (size_t i = 0; i < other_count; ++i) {
        marks[i] = hid_device_mark(&others[i]);
    }
    for (size_t i = 0; i < count; ++i) {
        expect_turn_on("unplugged", ids[i], steady(0xffffff), LIGHT_SERVICE_NO_SUCH_LIGHT);
    }
    const LightColorValue one[1] = {{0xffffff}};
    expect_turn_on("unplugged", ids[0], blinking(0xffffff, 100, 100), LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_turn_on_multi("unplugged", ids[0], one, 1, LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_turn_off("unplugged", ids[0], LIGHT_SERVICE_NO_SUCH_LIGHT);
    LightList list;
    list_lights(&list);
    for (size_t i = 0; i < 2; ++i) {
        for (size_t j = 0; j < list.count; ++j) {
            expect(list.lights[j].id != groups[i], "unplugged: its group %s is listed",
                   list.lights[j].name);
        }
        expect_turn_on("unplugged group", groups[i], steady(0xffffff), LIGHT_SERVICE_NO_SUCH_LIGHT);
    }
    caller_turn_on(THROUGH_LIGHTCTL, "unplugged", ids[0], steady(0xffffff),
                   LIGHT_SERVICE_NO_SUCH_LIGHT);
    caller_turn_off(THROUGH_LIGHTCTL, "unplugged", ids[0], LIGHT_SERVICE_NO_SUCH_LIGHT);
    expect_others_unchanged("unplugged", before, led_count, NULL);
    for (size_t i = 0; i < other_count; ++i) {
        const HidReport *reports = NULL;
        expect(hid_device_reports(&others[i], marks[i], &reports) == 0,
               "unplugged: device %zu got a report", i);
    }
}

static void expect_listed_devices(const HidDevice *devices, size_t count) {
    LightList list;
    list_lights(&list);
    for (size_t d = 0; d < count; ++d) {
        for (size_t i = 0; i < devices[d].led_count; ++i) {
            const char *led = devices[d].leds[i];
            const int colours = strstr(led, ":rgb:") != NULL;
            expect_listed(&list, led,
                          LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE | (colours ? LIGHT_CAP_COLOR : 0));
        }
        /* Every trio of red, green and blue LEDs, as a group. */
        for (size_t i = 0; i < devices[d].led_count; ++i) {
            const char *led = devices[d].leds[i];
            const char *field = strstr(led, ":red");
            if (field != NULL && (field[4] == ':' || field[4] == '\0')) {
                char name[LED_NAME_SIZE];
                snprintf(name, sizeof name, "%.*s:rgb%s", (int)(field - led), led, field + 4);
                expect_listed(&list, name, LIGHT_CAP_COLOR | LIGHT_CAP_BLINK | LIGHT_CAP_BREATHE);
            }
        }
    }
}

void hid_device_checks(void) {
    /* The spare blink(1) stops answering, and is unplugged at the end. */
    enum { BLINK1, DUALSENSE, DUALSHOCK4, SPARE, DEVICES };
    static const HidKind kinds[DEVICES] = {HID_BLINK1, HID_DUALSENSE, HID_DUALSHOCK4, HID_BLINK1};
    HidDevice devices[DEVICES];
    size_t made = 0;
    while (made < DEVICES && hid_device_create(&devices[made], kinds[made])) {
        ++made;
    }
    if (made == DEVICES) {
        expect_listed_devices(devices, DEVICES);
        const size_t spare_mark = hid_device_mark(&devices[SPARE]);
        const Unanswered unanswered = start_unanswered(&devices[SPARE]);
        for (size_t i = 0; i < sizeof callers / sizeof callers[0]; ++i) {
            blink1_levels(callers[i], &devices[BLINK1]);
            dualsense_colours(callers[i], &devices[DUALSENSE]);
            dualshock4_blinking(callers[i], &devices[DUALSHOCK4]);
            blink1_steady_after_blink(callers[i], &devices[BLINK1]);
            blink1_refusing(callers[i], &devices[BLINK1]);
        }
        blink1_group(&devices[BLINK1]);
        blink1_races(&devices[BLINK1]);
        blink1_turns(&devices[BLINK1]);
        dualshock4_group(&devices[DUALSHOCK4]);
        blink1_timing(&devices[BLINK1]);
        blink1_reblinking(&devices[BLINK1]);
        hid_fade_checks(&devices[BLINK1], &devices[DUALSENSE]);
        brightness_alone(&devices[BLINK1]);
        finish_unanswered(unanswered, &devices[SPARE], spare_mark);
        unplugging(&devices[SPARE], devices, SPARE);
        made = SPARE;
    }
    while (made > 0) {
        hid_device_destroy(&devices[--made]);
    }
}
