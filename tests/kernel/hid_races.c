/*
 * Two processes switching one light of the emulated blink(1) at the same
 * moment, round after round: its red LED, and its led0 group. Each round
 * must end in the state that one of the two calls leaves when it runs alone:
 * each LED's trigger and delays as sysfs shows them, and the level the
 * device was left at as its reports show it, the level it is lit at while it
 * blinks.
 */
#include "hid_races.h"

#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "expect.h"
#include "light_calls.h"
#include "light_ffi.h"

/* A blinking LED is lit again within a period, 80 ms here. The rounds are
 * enough for the calls of each case to have mixed, unlocked, in some. */
enum { ROUNDS = 200, LIT_WAIT_MS = 1000, PARTS = 3 };

/* The led0 group's parts, in the order of their bytes in its report: "01 63
 * RR GG BB 00 00 01 00". The red LED alone is the first. */
static const char *const part_suffixes[PARTS] = {"red:led0", "green:led0", "blue:led0"};

typedef struct PartState {
    char trigger[LED_VALUE_SIZE];
    char delay_on[LED_VALUE_SIZE];
    char delay_off[LED_VALUE_SIZE];
    int level; /* the device's byte, while lit for a blinking part; -1 unseen */
} PartState;

typedef struct LightState {
    PartState parts[PARTS];
} LightState;

typedef struct Race {
    const char *what;
    size_t parts; /* 1: the red LED, 3: the group */
    LightEffect effects[2];
} Race;

/* A child process that makes its call each time it reads a byte, and
 * writes back the status. */
typedef struct RacingCaller {
    pid_t pid;
    int go;
    int done;
} RacingCaller;

static RacingCaller start_caller(uint32_t id, LightEffect effect) {
    RacingCaller caller = {-1, -1, -1};
    int go[2];
    int done[2];
    if (!expect(pipe2(go, O_CLOEXEC) == 0 && pipe2(done, O_CLOEXEC) == 0,
                "no pipes for a racing caller")) {
        return caller;
    }
    fflush(stdout);
    caller.pid = fork();
    if (caller.pid == 0) {
        char byte = 0;
        while (read(go[0], &byte, 1) == 1) {
            const signed char status = (signed char)turn_on_light(id, &effect);
            if (write(done[1], &status, 1) != 1) {
                break;
            }
        }
        _exit(0);
    }
    close(go[0]);
    close(done[1]);
    caller.go = go[1];
    caller.done = done[0];
    expect(caller.pid > 0, "no process for a racing caller");
    return caller;
}

static void stop_caller(RacingCaller *caller) {
    if (caller->pid > 0) {
        kill(caller->pid, SIGKILL);
        waitpid(caller->pid, NULL, 0);
    }
    close(caller->go);
    close(caller->done);
}

static int is_led0_report(const HidReport *report) {
    return strcmp(report->event, "set-feature") == 0 && report->size == 9 &&
           report->bytes[0] == 0x01 && report->bytes[1] == 0x63 && report->bytes[7] == 1;
}

/* Waits until each blinking part has been seen lit, keeping its level. */
typedef struct Lit {
    LightState *state;
    size_t parts;
} Lit;

static int all_lit(const HidReport *report, void *context) {
    Lit *lit = context;
    int waiting = 0;
    for (size_t i = 0; i < lit->parts; ++i) {
        PartState *part = &lit->state->parts[i];
        if (strcmp(part->trigger, "timer") == 0 && part->level <= 0) {
            part->level = is_led0_report(report) ? report->bytes[2 + i] : 0;
            waiting |= part->level == 0;
        }
    }
    return !waiting;
}

/* The light's state once the calls since mark have returned. */
static void read_state(HidDevice *blink1, size_t parts, size_t mark, LightState *state) {
    memset(state, 0, sizeof *state);
    const HidReport *reports = NULL;
    const size_t count = hid_device_reports(blink1, mark, &reports);
    const HidReport *last = NULL;
    for (size_t i = 0; i < count; ++i) {
        last = is_led0_report(&reports[i]) ? &reports[i] : last;
    }
    int blinking = 0;
    for (size_t i = 0; i < parts; ++i) {
        PartState *part = &state->parts[i];
        const char *led = hid_device_led(blink1, part_suffixes[i]);
        active_trigger(led, part->trigger);
        read_attribute(led, "delay_on", part->delay_on);
        read_attribute(led, "delay_off", part->delay_off);
        blinking |= strcmp(part->trigger, "timer") == 0;
        part->level = strcmp(part->trigger, "timer") == 0 ? 0 : last ? last->bytes[2 + i] : -1;
    }
    if (blinking) {
        Lit lit = {state, parts};
        hid_device_wait(blink1, hid_device_mark(blink1), all_lit, &lit, LIT_WAIT_MS);
    }
}

static int same_state(const LightState *a, const LightState *b, size_t parts) {
    for (size_t i = 0; i < parts; ++i) {
        const PartState *x = &a->parts[i];
        const PartState *y = &b->parts[i];
        if (strcmp(x->trigger, y->trigger) != 0 || strcmp(x->delay_on, y->delay_on) != 0 ||
            strcmp(x->delay_off, y->delay_off) != 0 || x->level != y->level) {
            return 0;
        }
    }
    return 1;
}

static void show_state(const char *what, const LightState *state, size_t parts) {
    printf("  %s:", what);
    for (size_t i = 0; i < parts; ++i) {
        const PartState *part = &state->parts[i];
        printf(" [%s %s/%s level %d]", part->trigger, part->delay_on, part->delay_off, part->level);
    }
    printf("\n");
}

static void race(HidDevice *blink1, const Race *race) {
    char name[LED_NAME_SIZE];
    const char *red = hid_device_led(blink1, part_suffixes[0]);
    const char *field = strstr(red, ":red:");
    snprintf(name, sizeof name, "%.*s:rgb:%s", field != NULL ? (int)(field - red) : 0, red,
             field != NULL ? field + 5 : "");
    const uint32_t id = led_light_id(race->parts == 1 ? red : name);

    LightState whole[2];
    for (size_t k = 0; k < 2; ++k) {
        expect_turn_off(race->what, id, LIGHT_SERVICE_OK);
        const size_t mark = hid_device_mark(blink1);
        expect_turn_on(race->what, id, race->effects[k], LIGHT_SERVICE_OK);
        read_state(blink1, race->parts, mark, &whole[k]);
        show_state(k == 0 ? "one caller alone" : "the other alone", &whole[k], race->parts);
    }
    RacingCaller callers[2];
    for (size_t k = 0; k < 2; ++k) {
        callers[k] = start_caller(id, race->effects[k]);
    }
    int blended = 0;
    for (int round = 0; round < ROUNDS && callers[0].pid > 0 && callers[1].pid > 0; ++round) {
        expect_turn_off(race->what, id, LIGHT_SERVICE_OK);
        const size_t mark = hid_device_mark(blink1);
        for (size_t k = 0; k < 2; ++k) {
            expect(write(callers[k].go, "x", 1) == 1, "%s: a caller is gone", race->what);
        }
        for (size_t k = 0; k < 2; ++k) {
            signed char status = -1;
            expect(read(callers[k].done, &status, 1) == 1 && status == LIGHT_SERVICE_OK,
                   "%s, round %d: a caller answered %d", race->what, round, status);
        }
        LightState state;
        read_state(blink1, race->parts, mark, &state);
        if (!same_state(&state, &whole[0], race->parts) &&
            !same_state(&state, &whole[1], race->parts)) {
            if (++blended <= 3) {
                show_state("a blend", &state, race->parts);
            }
        }
    }
    for (size_t k = 0; k < 2; ++k) {
        stop_caller(&callers[k]);
    }
    expect_turn_off(race->what, id, LIGHT_SERVICE_OK);
    expect(blended == 0, "%s: %d of %d rounds ended in neither caller's whole state", race->what,
           blended, ROUNDS);
    printf("%s: %d of %d rounds in one caller's whole state\n", race->what, ROUNDS - blended,
           ROUNDS);
}

void blink1_races(HidDevice *blink1) {
    const Race races[] = {
        {"red LED, blink at 128 against steady 255",
         1,
         {blinking(0x800000, 40, 40), steady(0xff0000)}},
        {"red LED, two blinks", 1, {blinking(0xff0000, 40, 40), blinking(0x400000, 20, 60)}},
        {"led0 group, steady red against steady blue", PARTS, {steady(0xff0000), steady(0x0000ff)}},
        {"led0 group, blink green against steady red",
         PARTS,
         {blinking(0x00ff00, 40, 40), steady(0xff0000)}},
    };
    for (size_t i = 0; i < sizeof races / sizeof races[0]; ++i) {
        race(blink1, &races[i]);
    }
}
