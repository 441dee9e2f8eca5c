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
#include <sys/mman.h>
#include <sys/wait.h>
#include <time.h>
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

/* The led0 group's id. */
static uint32_t group_id(HidDevice *blink1) {
    char name[LED_NAME_SIZE];
    const char *red = hid_device_led(blink1, part_suffixes[0]);
    const char *field = strstr(red, ":red:");
    snprintf(name, sizeof name, "%.*s:rgb:%s", field != NULL ? (int)(field - red) : 0, red,
             field != NULL ? field + 5 : "");
    return led_light_id(name);
}

static long long monotonic_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* The looping caller's colours, then the other's: every part's level is
 * another in each, so each report tells whose write it followed. */
enum { COLOURS = 4, TURN_CALLS = 100 };
static const uint32_t turn_colours[COLOURS] = {0x102030, 0x405060, 0x708090, 0xa0b0c0};

/* The caller whose colour gives part its level, or -1. */
static int whose(size_t part, int level) {
    for (int k = 0; k < COLOURS; ++k) {
        if ((int)((turn_colours[k] >> (16 - 8 * part)) & 0xff) == level) {
            return k / 2;
        }
    }
    return -1;
}

/* The reports since mark that do not continue a whole call of one caller:
 * each call writes red, green and blue in turn, one report each. */
static int mixed_reports(HidDevice *blink1, size_t mark) {
    const HidReport *reports = NULL;
    const size_t count = hid_device_reports(blink1, mark, &reports);
    int last[PARTS] = {0, 0, 0}; /* off at mark */
    size_t next = 0;
    int caller = -1;
    int mixed = 0;
    for (size_t i = 0; i < count; ++i) {
        if (!is_led0_report(&reports[i])) {
            continue;
        }
        const int levels[PARTS] = {reports[i].bytes[2], reports[i].bytes[3], reports[i].bytes[4]};
        size_t changed = PARTS;
        for (size_t part = 0; part < PARTS; ++part) {
            changed = levels[part] != last[part] ? part : changed;
            last[part] = levels[part];
        }
        if (changed == PARTS) {
            continue; /* a level written again */
        }
        const int writer = whose(changed, levels[changed]);
        mixed += changed != next || (next != 0 && writer != caller);
        caller = next == 0 ? writer : caller;
        next = (changed + 1) % PARTS;
    }
    return mixed;
}

/* One process switches the led0 group in a loop, as an animation does,
 * while this one makes 100 calls on it, the device answering each report
 * 8 ms late: each of these calls gets its turn within a few of the loop's,
 * none waits for the lock's bound, and no write comes between another
 * call's. */
void blink1_turns(HidDevice *blink1) {
    const uint32_t id = group_id(blink1);
    long *looped =
        mmap(NULL, 2 * sizeof(long), PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
    if (!expect(looped != MAP_FAILED, "no shared memory for the looping caller")) {
        return;
    }
    expect_turn_off("turns", id, LIGHT_SERVICE_OK);
    hid_device_toggle_late(blink1);
    const size_t mark = hid_device_mark(blink1);
    fflush(stdout);
    const pid_t looper = fork();
    if (looper == 0) {
        for (long i = 0; !__atomic_load_n(&looped[1], __ATOMIC_SEQ_CST); ++i) {
            const LightEffect colour = steady(turn_colours[i % 2]);
            if (turn_on_light(id, &colour) != LIGHT_SERVICE_OK) {
                _exit(1);
            }
            __atomic_fetch_add(&looped[0], 1, __ATOMIC_SEQ_CST);
        }
        _exit(0);
    }
    const long long started = monotonic_ms();
    while (__atomic_load_n(&looped[0], __ATOMIC_SEQ_CST) == 0 && monotonic_ms() - started < 5000) {
        struct timespec pause = {0, 1000000};
        nanosleep(&pause, NULL);
    }
    long most_looped = 0;
    long long longest = 0;
    for (int i = 0; i < TURN_CALLS; ++i) {
        const long before = __atomic_load_n(&looped[0], __ATOMIC_SEQ_CST);
        const long long start = monotonic_ms();
        expect_turn_on("turns", id, steady(turn_colours[2 + i % 2]), LIGHT_SERVICE_OK);
        const long long took = monotonic_ms() - start;
        const long during = __atomic_load_n(&looped[0], __ATOMIC_SEQ_CST) - before;
        longest = took > longest ? took : longest;
        most_looped = during > most_looped ? during : most_looped;
    }
    __atomic_store_n(&looped[1], 1, __ATOMIC_SEQ_CST);
    int status = 0;
    waitpid(looper, &status, 0);
    hid_device_toggle_late(blink1);
    const int mixed = mixed_reports(blink1, mark);
    expect(WIFEXITED(status) && WEXITSTATUS(status) == 0, "turns: the looping caller failed");
    expect(most_looped <= 3 && longest < 1000 && mixed == 0,
           "turns: the longest of %d calls took %lld ms, %ld of the loop's calls; %d reports mixed",
           TURN_CALLS, longest, most_looped, mixed);
    printf(
        "turns: against %ld calls in a loop, the longest of %d calls took %lld ms, %ld of the "
        "loop's calls; %d reports mixed\n",
        looped[0], TURN_CALLS, longest, most_looped, mixed);
    munmap(looped, 2 * sizeof(long));
    expect_turn_off("turns", id, LIGHT_SERVICE_OK);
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
