/*
 * Makes a switching call either directly, through the checks of light_calls.h, or by turning its
 * values into text arguments for a lightctl process. For lightctl, the id and colours are
 * formatted into a local Words, and an array of pointers to those strings goes to expect_lightctl.
 * That function spawns the program, collects its standard output through a pipe, waits for it to
 * end and compares both the exit status and the printed status with the expected one.
 */
#include "callers.h"

#include <inttypes.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/wait.h>
#include <unistd.h>

#include "expect.h"
#include "light_calls.h"

extern char **environ;

const char *caller_name(Caller caller) {
    return caller == THROUGH_LIBRARY ? "the library" : "lightctl";
}

void expect_lightctl(const char *what, const char *const *arguments, int32_t status) {
    const char *argv[16] = {"lightctl"};
    size_t count = 1;
    /* At most 14 arguments are copied after the program's name, so that the NULL still fits:
       {"off", "7", NULL} ends with count 3. */
    for (; arguments[count - 1] != NULL && count + 1 < sizeof argv / sizeof argv[0]; ++count) {
        argv[count] = arguments[count - 1];
    }
    argv[count] = NULL;
    int out[2];
    if (!expect(pipe(out) == 0, "%s: no pipe for lightctl", what)) {
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    fflush(stdout);
    pid_t child = -1;
    const int spawned =
        posix_spawnp(&child, "lightctl", &actions, NULL, (char *const *)argv, environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    /* With the parent's write end left open, read would never reach the end of the output. */
    close(out[1]);
    char text[512];
    size_t length = 0;
    ssize_t got = 0;
    while (length + 1 < sizeof text &&
           (got = read(out[0], text + length, sizeof text - 1 - length)) > 0) {
        length += (size_t)got;
    }
    text[length] = '\0';
    close(out[0]);
    int exit_status = -1;
    if (spawned && waitpid(child, &exit_status, 0) == child && WIFEXITED(exit_status)) {
        exit_status = WEXITSTATUS(exit_status);
    }
    /* Output without the arrow counts as -1. For an expected status of 3, lightctl must print "->
       3" and exit with 1. */
    const char *shown = strstr(text, "-> ");
    const long found = shown != NULL ? strtol(shown + 3, NULL, 10) : -1;
    expect(exit_status == (status == 0 ? 0 : 1) && found == status,
           "%s: lightctl %s ... exited %d and printed '%s', expected status %" PRId32, what,
           arguments[0], exit_status, text, status);
}

/* The light's id and a colour as lightctl takes them. */
typedef struct Words {
    char id[16];
    char colors[8][8];
} Words;

static void set_id(Words *words, uint32_t id) {
    snprintf(words->id, sizeof words->id, "%" PRIu32, id);
}

void caller_turn_on(Caller caller, const char *what, uint32_t id, LightEffect effect,
                    int32_t status) {
    if (caller == THROUGH_LIBRARY) {
        expect_turn_on(what, id, effect, status);
        return;
    }
    Words words;
    set_id(&words, id);
    /* Six digits with leading zeros: 0x80 becomes "000080". */
    snprintf(words.colors[0], sizeof words.colors[0], "%06" PRIx32, effect.color.rgb);
    char on[16];
    char off[16];
    snprintf(on, sizeof on, "%" PRIu32, effect.on_ms);
    snprintf(off, sizeof off, "%" PRIu32, effect.off_ms);
    const char *steady[] = {"on", words.id, "--color", words.colors[0], NULL};
    const char *timed[] = {"on", words.id, "--color", words.colors[0], "--blink", on, off, NULL};
    if (effect.mode == LIGHT_EFFECT_BREATHE) {
        /* Index 4 holds "--blink"; the two times after it serve both modes. */
        timed[4] = "--breathe";
    }
    expect_lightctl(what, effect.mode == LIGHT_EFFECT_STEADY ? steady : timed, status);
}

void caller_turn_on_multi(Caller caller, const char *what, uint32_t id,
                          const LightColorValue *colors, size_t count, int32_t status) {
    if (caller == THROUGH_LIBRARY) {
        expect_turn_on_multi(what, id, colors, count, status);
        return;
    }
    Words words;
    set_id(&words, id);
    /* The elements not set here are NULL, which keeps the list terminated: at most eight colours
       fill 2 to 9 of the 12. */
    const char *arguments[12] = {"multi", words.id};
    for (size_t i = 0; i < count && i < 8; ++i) {
        snprintf(words.colors[i], sizeof words.colors[i], "%06" PRIx32, colors[i].rgb);
        arguments[2 + i] = words.colors[i];
    }
    expect_lightctl(what, arguments, status);
}

void caller_turn_off(Caller caller, const char *what, uint32_t id, int32_t status) {
    if (caller == THROUGH_LIBRARY) {
        expect_turn_off(what, id, status);
        return;
    }
    Words words;
    set_id(&words, id);
    const char *arguments[] = {"off", words.id, NULL};
    expect_lightctl(what, arguments, status);
}
