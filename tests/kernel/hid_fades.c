/*
 * Fades on the emulated devices, through the library: a blink(1) LED, the
 * blink(1)'s led0 group and the DualSense's multicolour lightbar (through
 * lightctl too), each seen in the bytes its driver sends. The pattern trigger moves the brightness
 * once a step, 50 ms of its own reckoning, which the kernel's timer rounds up
 * to whole ticks and emulation makes later still; a phase of T ms takes
 * T / 50 steps and one more at its end. The phases' times are therefore
 * checked from a step less than asked to twice as long and two steps more.
 */
#include "hid_fades.h"

#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <string.h>
#include <time.h>
#include <unistd.h>

#include "callers.h"
#include "expect.h"
#include "hid_checks.h"
#include "light_calls.h"
#include "sysfs_leds.h"

enum { STEP_MS = 50, MAX_PHASES = 16, FADE_WAIT_MS = 12000, REPORT_WAIT_MS = 2000 };

/* Where a followed level is: its phases begin at the first report of 0. */
typedef enum Way { UNKNOWN, AT_BOTTOM, RISING, AT_TOP, FALLING } Way;

/* One level followed through a fade's reports, from 0 up to top and back. */
typedef struct Fade {
    int top;
    Way way;
    long long since; /* the last report at 0 or at top */
    int last;
    int rises;
    int falls;
    long long rise_ns[MAX_PHASES]; /* from the last report at 0 to the first at top */
    long long fall_ns[MAX_PHASES]; /* from the last report at top to the first at 0 */
    long long peak_ns[MAX_PHASES]; /* when each rise reached top */
    int between;                   /* reports of a level between 0 and top */
    int backwards;                 /* reports against their phase's way */
    int beyond;                    /* reports above top */
} Fade;

static Fade fade_to(int top) {
    Fade fade;
    memset(&fade, 0, sizeof fade);
    fade.top = top;
    fade.way = UNKNOWN;
    return fade;
}

static void follow(Fade *fade, long long ns, int level) {
    fade->beyond += level > fade->top;
    if (fade->way == UNKNOWN && level != 0) {
        fade->last = level;
        return;
    }
    if (level == 0) {
        if ((fade->way == FALLING || fade->way == AT_TOP) && fade->falls < MAX_PHASES) {
            fade->fall_ns[fade->falls++] = ns - fade->since;
        }
    } else if (level == fade->top) {
        if ((fade->way == RISING || fade->way == AT_BOTTOM) && fade->rises < MAX_PHASES) {
            fade->peak_ns[fade->rises] = ns;
            fade->rise_ns[fade->rises++] = ns - fade->since;
        }
    } else {
        ++fade->between;
        if (fade->way == AT_BOTTOM || fade->way == AT_TOP) {
            fade->way = fade->way == AT_BOTTOM ? RISING : FALLING;
        } else if (level != fade->last && (fade->way == RISING) != (level > fade->last)) {
            ++fade->backwards;
        }
    }
    if (level == 0 || level == fade->top) {
        fade->way = level == 0 ? AT_BOTTOM : AT_TOP;
        fade->since = ns;
    }
    fade->last = level;
}

static int near(long long ns, uint32_t asked_ms) {
    const long long ms = ns / 1000000;
    return ms >= (long long)asked_ms - STEP_MS && ms <= 2LL * asked_ms + 2 * STEP_MS;
}

/* A fade that rose and fell through levels between, never the wrong way nor
 * above its top, each phase near the time asked. */
static void expect_fade(const char *what, const Fade *fade, uint32_t on_ms, uint32_t off_ms) {
    expect(fade->rises >= 2 && fade->falls >= 2, "%s: %d rises and %d falls seen", what,
           fade->rises, fade->falls);
    expect(fade->between >= 3 * (fade->rises + fade->falls) && fade->backwards == 0 &&
               fade->beyond == 0,
           "%s: %d levels on the way, %d against it, %d above the top", what, fade->between,
           fade->backwards, fade->beyond);
    for (int i = 0; i < fade->rises; ++i) {
        expect(near(fade->rise_ns[i], on_ms), "%s: a rise of %lld ms, asked %u ms", what,
               fade->rise_ns[i] / 1000000, on_ms);
    }
    for (int i = 0; i < fade->falls; ++i) {
        expect(near(fade->fall_ns[i], off_ms), "%s: a fall of %lld ms, asked %u ms", what,
               fade->fall_ns[i] / 1000000, off_ms);
    }
}

/* A blink(1) LED's level, and a fade of it to watch. */
typedef struct Blink1Fade {
    unsigned char group;
    size_t byte;
    Fade fade;
    int phases;  /* rises and falls to wait for, each */
    int between; /* and levels on the way */
} Blink1Fade;

static int blink1_faded(const HidReport *report, void *context) {
    Blink1Fade *watch = context;
    if (!is_group_report(report, watch->group)) {
        return 0;
    }
    follow(&watch->fade, report->ns, report->bytes[watch->byte]);
    return watch->fade.rises >= watch->phases && watch->fade.falls >= watch->phases &&
           watch->fade.between >= watch->between;
}

static int is_report_of(const HidReport *report, void *group) {
    return is_group_report(report, *(const unsigned char *)group);
}

/* That the blink(1)'s group last showed red, green and blue (each -1 for
 * any) since mark, and shows nothing else for six steps from now. */
static void expect_settled(const char *what, HidDevice *blink1, size_t mark, unsigned char group,
                           int red, int green, int blue) {
    const HidReport *last = last_group_report(blink1, mark, group);
    const int wanted[3] = {red, green, blue};
    for (size_t i = 0; i < 3; ++i) {
        expect(last != NULL && (wanted[i] < 0 || last->bytes[2 + i] == wanted[i]),
               "%s: led%d's last report has byte %zu 0x%02x, expected 0x%02x", what, group - 1,
               2 + i, last != NULL ? last->bytes[2 + i] : 0, wanted[i]);
    }
    expect(
        hid_device_wait(blink1, hid_device_mark(blink1), is_report_of, &group, 6 * STEP_MS) == NULL,
        "%s: led%d still changes", what, group - 1);
}

static void pause_ms(long ms) {
    const struct timespec pause = {ms / 1000, (ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
}

/* Starts a fade, and answers the mark after which its reports are the
 * fade's alone: before it come those of the steady level written first and
 * of the pattern's start, which drivers may send a moment after the call
 * returned. */
static size_t start_fade(const char *what, HidDevice *device, uint32_t id, LightEffect effect) {
    expect_turn_on(what, id, effect, LIGHT_SERVICE_OK);
    pause_ms(STEP_MS / 2);
    return hid_device_mark(device);
}

/* The blink(1)'s red:led1 alone: it fades to its level and back in the
 * times asked, brightness reads each level on the way, and a steady colour
 * ends the fade. */
static void blink1_led_fades(HidDevice *blink1) {
    enum { ON_MS = 600, OFF_MS = 300 };
    const char *led = hid_device_led(blink1, "red:led1");
    const uint32_t id = led_light_id(led);
    size_t mark = start_fade("fade", blink1, id, breathing(0x00c000, ON_MS, OFF_MS));
    expect_fading("fade", led, "0 600 192 300");
    Blink1Fade watch = {2, 2, fade_to(0xc0), 2, 0};
    hid_device_wait(blink1, mark, blink1_faded, &watch, FADE_WAIT_MS);
    expect_fade("fade", &watch.fade, ON_MS, OFF_MS);
    printf("fade of a blink(1) LED, asked %d/%d ms: rose in %lld ms, fell in %lld ms\n", ON_MS,
           OFF_MS, watch.fade.rise_ns[0] / 1000000, watch.fade.fall_ns[0] / 1000000);

    int between = 0;
    for (int i = 0; i < 10; ++i) {
        char level[LED_VALUE_SIZE];
        read_attribute(led, "brightness", level);
        between += strcmp(level, "0") != 0 && strcmp(level, "192") != 0;
        pause_ms(40);
    }
    expect(between > 0, "fade: brightness read no level between 0 and 192");

    mark = hid_device_mark(blink1);
    expect_turn_on("steady after fade", id, steady(0x000080), LIGHT_SERVICE_OK);
    expect_settled("steady after fade", blink1, mark, 2, 0x80, -1, -1);
    expect_led("steady after fade", led, "128", "none", "(missing)", "(missing)");
    expect_turn_off("steady after fade, off", id, LIGHT_SERVICE_OK);
}

/* Pairs shorter than a step: the kernel holds each level for a step, so a
 * fade of 20 ms each way shows its two levels and nothing between. */
static void blink1_fade_under_a_step(HidDevice *blink1) {
    const uint32_t id = led_light_id(hid_device_led(blink1, "red:led1"));
    const size_t mark = start_fade("fade under a step", blink1, id, breathing(0x00c000, 20, 20));
    Blink1Fade watch = {2, 2, fade_to(0xc0), 4, 0};
    hid_device_wait(blink1, mark, blink1_faded, &watch, FADE_WAIT_MS);
    long long shortest = -1;
    for (int i = 0; i < watch.fade.rises && i < watch.fade.falls; ++i) {
        const long long held = watch.fade.rise_ns[i] < watch.fade.fall_ns[i]
                                   ? watch.fade.rise_ns[i]
                                   : watch.fade.fall_ns[i];
        shortest = shortest < 0 || held < shortest ? held : shortest;
    }
    printf("fade of 20/20 ms: levels held at least %lld ms\n", shortest / 1000000);
    expect(
        watch.fade.rises >= 4 && watch.fade.between == 0 && shortest >= (STEP_MS - 15) * 1000000LL,
        "fade under a step: %d changes, %d levels between, a level held %lld ms", watch.fade.rises,
        watch.fade.between, shortest / 1000000);
    expect_turn_off("fade under a step, off", id, LIGHT_SERVICE_OK);
}

/* A malformed pattern is refused, and ends the fade where it was. */
static void blink1_malformed_pattern(HidDevice *blink1) {
    const char *led = hid_device_led(blink1, "red:led1");
    const uint32_t id = led_light_id(led);
    const size_t mark =
        start_fade("fade before a malformed pattern", blink1, id, breathing(0x00c000, 600, 300));
    Blink1Fade rising = {2, 2, fade_to(0xc0), 0, 3};
    hid_device_wait(blink1, mark, blink1_faded, &rising, FADE_WAIT_MS);
    char path[128];
    snprintf(path, sizeof path, "%s/%s/pattern", LEDS_FOLDER, led);
    const int fd = open(path, O_WRONLY | O_CLOEXEC);
    const ssize_t wrote = fd >= 0 ? write(fd, "0 100 192", 9) : -1;
    const int error = errno;
    if (fd >= 0) {
        close(fd);
    }
    expect(wrote < 0 && error == EINVAL, "a malformed pattern: the write gave %zd, errno %d", wrote,
           error);
    /* A level the timer set just before may still be on its way. */
    pause_ms(20);
    unsigned char group = 2;
    expect(
        hid_device_wait(blink1, hid_device_mark(blink1), is_report_of, &group, 6 * STEP_MS) == NULL,
        "a malformed pattern: the LED still changes");
    char level[LED_VALUE_SIZE];
    read_attribute(led, "brightness", level);
    expect(strcmp(level, "0") != 0 && strcmp(level, "192") != 0,
           "a malformed pattern: the fade did not stop on its way up, at brightness %s", level);
    printf("a malformed pattern: refused (EINVAL), the fade stopped at brightness %s\n", level);

    const size_t off = hid_device_mark(blink1);
    expect_turn_off("off after a fade", id, LIGHT_SERVICE_OK);
    expect_settled("off after a fade", blink1, off, 2, 0, -1, -1);
    expect_led("off after a fade", led, "0", "none", "(missing)", "(missing)");
}

/* The time of the top in tops nearest to ns. */
static long long nearest(const long long *tops, int count, long long ns) {
    long long found = tops[0];
    for (int i = 1; i < count; ++i) {
        const long long distance = tops[i] > ns ? tops[i] - ns : ns - tops[i];
        found = distance < (found > ns ? found - ns : ns - found) ? tops[i] : found;
    }
    return found;
}

/* The led0 group's parts, each on its own pattern, started one after
 * another: how far apart their tops are, and how far that moves over 10 s.
 * The parts start as far apart as the writes between them take; what is
 * checked is that the kernel's timers keep them so, within a step. */
static void blink1_group_fades(HidDevice *blink1) {
    enum { ON_MS = 1000, OFF_MS = 1000, WATCHED_MS = 10000 };
    static const int tops[3] = {0xff, 0x80, 0xff};
    const uint32_t id = group_id(blink1, "red:led0");
    const size_t mark = start_fade("group fade", blink1, id, breathing(0xff80ff, ON_MS, OFF_MS));
    pause_ms(WATCHED_MS);
    const HidReport *reports = NULL;
    const size_t count = hid_device_reports(blink1, mark, &reports);
    Fade parts[3] = {fade_to(tops[0]), fade_to(tops[1]), fade_to(tops[2])};
    for (size_t i = 0; i < count; ++i) {
        for (size_t part = 0; part < 3 && is_group_report(&reports[i], 1); ++part) {
            follow(&parts[part], reports[i].ns, reports[i].bytes[2 + part]);
        }
    }
    for (size_t part = 0; part < 3; ++part) {
        char what[32];
        snprintf(what, sizeof what, "group fade, part %zu", part);
        expect_fade(what, &parts[part], ON_MS, OFF_MS);
    }
    /* Each of red's tops against the nearest of each other part's: how far
     * after red's first top each part's came, and how far each part's
     * offset moved from then on. */
    long long start[3] = {0, 0, 0};
    long long moved = 0;
    for (size_t part = 1; part < 3 && parts[0].rises > 0 && parts[part].rises > 0; ++part) {
        const long long *red = parts[0].peak_ns;
        start[part] = nearest(parts[part].peak_ns, parts[part].rises, red[0]) - red[0];
        for (int top = 1; top < parts[0].rises; ++top) {
            const long long offset =
                nearest(parts[part].peak_ns, parts[part].rises, red[top]) - red[top];
            const long long change =
                offset > start[part] ? offset - start[part] : start[part] - offset;
            moved = change > moved ? change : moved;
        }
    }
    printf(
        "group fade over %d s, %d tops: green's and blue's tops %lld and %lld ms after red's, "
        "moving by at most %lld ms\n",
        WATCHED_MS / 1000, parts[0].rises, start[1] / 1000000, start[2] / 1000000, moved / 1000000);
    expect(parts[0].rises >= 3 && moved <= STEP_MS * 1000000LL,
           "group fade: the parts' offsets moved by %lld ms, more than a step", moved / 1000000);

    const size_t off = hid_device_mark(blink1);
    expect_turn_off("group fade, off", id, LIGHT_SERVICE_OK);
    expect_settled("group fade, off", blink1, off, 1, 0, 0, 0);
}

/* The DualSense's lightbar: red, green and blue at 45 to 47 of output
 * report 2 when byte 2 has 0x04. The kernel scales each component of
 * multi_intensity by brightness / max_brightness, so every report of an
 * orange fade has green within one level of red * 0x88 / 0xff (the kernel
 * rounds), and no blue. */
typedef struct LightbarFade {
    Fade fade;
    int reports;
    int off_colour; /* reports whose colour is not the fade's */
} LightbarFade;

static int is_lightbar_report(const HidReport *report) {
    return strcmp(report->event, "output") == 0 && report->size >= 48 && report->bytes[0] == 0x02 &&
           (report->bytes[2] & 0x04) != 0;
}

static int lightbar_faded(const HidReport *report, void *context) {
    LightbarFade *watch = context;
    if (!is_lightbar_report(report)) {
        return 0;
    }
    const unsigned char *rgb = report->bytes + 45;
    ++watch->reports;
    const int error = 0xff * rgb[1] - 0x88 * rgb[0];
    watch->off_colour += error <= -0xff || error >= 0xff || rgb[2] != 0;
    follow(&watch->fade, report->ns, rgb[0]);
    return watch->fade.rises >= 2 && watch->fade.falls >= 2;
}

/* The colour an effect after a fade shows, and when the lightbar first
 * showed it. */
typedef struct LightbarEnd {
    unsigned char rgb[3];
    long long seen;
} LightbarEnd;

static int lightbar_shows(const HidReport *report, void *context) {
    LightbarEnd *end = context;
    if (!is_lightbar_report(report) || memcmp(report->bytes + 45, end->rgb, 3) != 0) {
        return 0;
    }
    end->seen = report->ns;
    return 1;
}

static int lightbar_leaves(const HidReport *report, void *context) {
    const LightbarEnd *end = context;
    return is_lightbar_report(report) && report->ns > end->seen &&
           memcmp(report->bytes + 45, end->rgb, 3) != 0;
}

/* An orange fade of the lightbar, through caller: up and down in the times
 * asked, every report in orange. */
static void expect_lightbar_fade(Caller caller, HidDevice *dualsense, uint32_t id, uint32_t on_ms,
                                 uint32_t off_ms) {
    char what[64];
    snprintf(what, sizeof what, "lightbar fade through %s", caller_name(caller));
    caller_turn_on(caller, what, id, breathing(0xff8800, on_ms, off_ms), LIGHT_SERVICE_OK);
    pause_ms(STEP_MS / 2);
    LightbarFade watch = {fade_to(0xff), 0, 0};
    hid_device_wait(dualsense, hid_device_mark(dualsense), lightbar_faded, &watch, FADE_WAIT_MS);
    expect_fade(what, &watch.fade, on_ms, off_ms);
    expect(watch.off_colour == 0, "%s: %d of %d reports lost the colour's ratio", what,
           watch.off_colour, watch.reports);
    printf("%s, asked %u/%u ms: %d reports, %d off the colour's ratio\n", what, on_ms, off_ms,
           watch.reports, watch.off_colour);
}

static void lightbar_fades(HidDevice *dualsense) {
    enum { ON_MS = 400, OFF_MS = 400 };
    const char *led = hid_device_led(dualsense, "rgb:indicator");
    const uint32_t id = led_light_id(led);
    expect_lightbar_fade(THROUGH_LIBRARY, dualsense, id, ON_MS, OFF_MS);
    expect_fading("lightbar fade", led, "0 400 255 400");
    /* lightctl on ID --color ff8800 --breathe 1000 1000 */
    expect_lightbar_fade(THROUGH_LIGHTCTL, dualsense, id, 1000, 1000);
    expect_fading("lightbar fade through lightctl", led, "0 1000 255 1000");

    /* Another effect ends the fade: the lightbar shows it, a moment after
     * the call as this driver sends its reports, and no other colour after
     * that. */
    const struct {
        const char *what;
        uint32_t rgb;
    } ends[] = {{"lightbar steady after fade", 0x102030}, {"lightbar off after fade", 0}};
    for (size_t i = 0; i < sizeof ends / sizeof ends[0]; ++i) {
        expect_turn_on("lightbar fade again", id, breathing(0xff8800, ON_MS, OFF_MS),
                       LIGHT_SERVICE_OK);
        pause_ms(ON_MS / 2);
        const size_t mark = hid_device_mark(dualsense);
        const uint32_t rgb = ends[i].rgb;
        if (rgb == 0) {
            expect_turn_off(ends[i].what, id, LIGHT_SERVICE_OK);
        } else {
            expect_turn_on(ends[i].what, id, steady(rgb), LIGHT_SERVICE_OK);
        }
        LightbarEnd end = {{rgb >> 16, (rgb >> 8) & 0xff, rgb & 0xff}, 0};
        expect(hid_device_wait(dualsense, mark, lightbar_shows, &end, REPORT_WAIT_MS) != NULL,
               "%s: the lightbar never showed %06x", ends[i].what, rgb);
        expect(hid_device_wait(dualsense, mark, lightbar_leaves, &end, 8 * STEP_MS) == NULL,
               "%s: the lightbar still changes", ends[i].what);
        expect_led(ends[i].what, led, rgb == 0 ? "0" : "255", "none", "(missing)", "(missing)");
    }
}

void hid_fade_checks(HidDevice *blink1, HidDevice *dualsense) {
    blink1_led_fades(blink1);
    blink1_fade_under_a_step(blink1);
    blink1_malformed_pattern(blink1);
    blink1_group_fades(blink1);
    lightbar_fades(dualsense);
}
