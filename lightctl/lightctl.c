/*
 * lightctl: lists and switches the device's lights through light_ffi.
 */
#include "lightctl.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "arguments.h"
#include "light_ffi.h"
#include "light_service.h"
#include "lights.h"
#include "listing.h"
#include "report.h"

static const char usage_text[] =
    "usage: lightctl list [--json]\n"
    "       lightctl on LIGHT [--color RRGGBB] [--blink ON_MS OFF_MS | --breathe ON_MS OFF_MS]\n"
    "       lightctl multi LIGHT COLOR...\n"
    "       lightctl off LIGHT\n"
    "       lightctl --help | --version\n"
    "\n"
    "LIGHT is a light's id in decimal or its name, as `lightctl list` shows\n"
    "them; an argument of digits only is an id. A name that the light service\n"
    "cut to 16 bytes is also matched by an argument that starts with them, as\n"
    "the whole name does. A colour is six hex digits, RRGGBB; blink and breathe\n"
    "times are in milliseconds. -- ends the options, so that a light may be\n"
    "named like one: `lightctl on --color ff0000 -- -h`. --json lists the\n"
    "lights as one line of JSON. --help after any command shows this text.\n"
    "See lightctl(1).\n";

/* A word that, before any --, is taken as an option: "-" alone is a name. */
static int is_option(const char *word) {
    return word[0] == '-' && word[1] != '\0';
}

/* Where -- stands among the words, or argc when it is not there. */
static int options_end(int argc, char **argv) {
    int i;
    for (i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--") == 0) {
            return i;
        }
    }
    return argc;
}

/* A second light, which no command takes. */
static int another_light(const char *command, const char *word) {
    char message[64];
    snprintf(message, sizeof message, "%s takes one light; another was given", command);
    return usage_error(message, word);
}

/* A word where an option was expected: a second light after the first, or an
 * option lightctl does not know. */
static int unexpected(const char *command, const char *word) {
    return is_option(word) ? usage_error("unknown option", word) : another_light(command, word);
}

/* Reads --color's value, at argv[i + 1]; it may be given once. */
static int parse_color_option(int argc, char **argv, int i, int *given, LightEffect *effect) {
    if (*given) {
        return usage_error("--color may be given only once", NULL);
    }
    if (i + 1 >= argc || !parse_color(argv[i + 1], &effect->color)) {
        return usage_error("--color needs RRGGBB", i + 1 < argc ? argv[i + 1] : NULL);
    }
    *given = 1;
    return LIGHTCTL_OK;
}

/* Reads the two times of --blink or --breathe, at argv[i + 1] and argv[i + 2],
 * for mode: one of the two, once. */
static int parse_times(int argc, char **argv, int i, uint32_t mode, LightEffect *effect) {
    char message[64];
    if (effect->mode == mode) {
        snprintf(message, sizeof message, "%s may be given only once", argv[i]);
        return usage_error(message, NULL);
    }
    if (effect->mode != LIGHT_EFFECT_STEADY) {
        return usage_error("--blink and --breathe exclude each other", NULL);
    }
    if (i + 2 >= argc || !parse_u32(argv[i + 1], &effect->on_ms) ||
        !parse_u32(argv[i + 2], &effect->off_ms)) {
        snprintf(message, sizeof message, "%s needs ON_MS OFF_MS in milliseconds", argv[i]);
        return usage_error(message, NULL);
    }
    effect->mode = mode;
    return LIGHTCTL_OK;
}

/* Reads on's options into effect. */
static int parse_effect(int argc, char **argv, LightEffect *effect) {
    int color_given = 0;
    int outcome = LIGHTCTL_OK;
    int i;
    for (i = 0; i < argc && outcome == LIGHTCTL_OK; ++i) {
        if (strcmp(argv[i], "--color") == 0) {
            outcome = parse_color_option(argc, argv, i, &color_given, effect);
            i += 1;
        } else if (strcmp(argv[i], "--blink") == 0) {
            outcome = parse_times(argc, argv, i, LIGHT_EFFECT_BLINK, effect);
            i += 2;
        } else if (strcmp(argv[i], "--breathe") == 0) {
            outcome = parse_times(argc, argv, i, LIGHT_EFFECT_BREATHE, effect);
            i += 2;
        } else {
            outcome = unexpected("on", argv[i]);
        }
    }
    return outcome;
}

/* Splits on's words into its light and its options: the light comes first,
 * its options after it; or the options come first, then --, then the light. */
static int parse_on(int argc, char **argv, const char **light, LightEffect *effect) {
    const int end = options_end(argc, argv);
    if (argc < 1) {
        return usage_error("on needs a light", NULL);
    }
    if (!is_option(argv[0])) {
        *light = argv[0];
        if (end + 1 < argc) {
            return another_light("on", argv[end + 1]);
        }
        return parse_effect(end - 1, argv + 1, effect);
    }
    if (end == argc) {
        return usage_error("on needs a light before its options, or after --", argv[0]);
    }
    if (end + 1 == argc) {
        return usage_error("on needs a light after --", NULL);
    }
    if (end + 2 < argc) {
        return another_light("on", argv[end + 2]);
    }
    *light = argv[end + 1];
    return parse_effect(end, argv, effect);
}

/* Takes out of argv the -- that may end the options of a command that has
 * none, multi's and off's: before it no word may look like an option. Sets
 * *count to the number of words left. */
static int without_options_end(int argc, char **argv, int *count) {
    const int end = options_end(argc, argv);
    int i;
    for (i = 0; i < end; ++i) {
        if (is_option(argv[i])) {
            return usage_error("unknown option", argv[i]);
        }
    }
    *count = argc;
    if (end < argc) {
        memmove(argv + end, argv + end + 1, (size_t)(argc - end - 1) * sizeof *argv);
        *count = argc - 1;
    }
    return LIGHTCTL_OK;
}

/* After a refused blink or breathe, over the LED class: where the light's
 * triggers lack the one the effect needs, which module of the kernel brings
 * it. It follows the status line, flushed first. */
static void explain_missing_trigger(uint32_t light_id, uint32_t mode) {
    const int blink = mode == LIGHT_EFFECT_BLINK;
    const uint32_t needed = blink ? LIGHT_CAP_BLINK : LIGHT_CAP_BREATHE;
    const char *module = blink ? "ledtrig-timer" : "ledtrig-pattern";
    struct light_list list;
    size_t i;
    if (simulated_device() || light_list_fetch(&list) != 0) {
        return;
    }
    fflush(stdout);
    for (i = 0; i < list.count; ++i) {
        if (list.records[i].first_value == light_id &&
            (list.records[i].second_value & needed) == 0) {
            fprintf(stderr,
                    "lightctl: light %" PRIu32
                    " lists no %s trigger: load the kernel module %s (as root: modprobe %s)\n",
                    light_id, blink ? "timer" : "pattern", module, module);
        }
    }
    light_list_release(&list);
}

static int switch_on(int argc, char **argv) {
    uint32_t light_id = 0;
    const char *light = NULL;
    LightEffect effect;
    int32_t status;
    int outcome;
    effect.color.rgb = 0xFFFFFF;
    effect.mode = LIGHT_EFFECT_STEADY;
    effect.on_ms = 0;
    effect.off_ms = 0;
    outcome = parse_on(argc, argv, &light, &effect);
    if (outcome == LIGHTCTL_OK) {
        outcome = choose_light(light, &light_id);
    }
    if (outcome != LIGHTCTL_OK) {
        return outcome;
    }
    status = turn_on_light(light_id, &effect);
    outcome = report_switch("turn_on_light", light_id, status);
    if (status == LIGHT_SERVICE_UNSUPPORTED && effect.mode != LIGHT_EFFECT_STEADY) {
        explain_missing_trigger(light_id, effect.mode);
    }
    return outcome;
}

/* After a refusal of the colours, how many the light takes, when there were
 * more than that: the list says how many zones it has. It follows the status
 * line, flushed first, also where both streams reach one pipe. */
static void explain_colour_count(uint32_t light_id, size_t count) {
    struct light_list list;
    size_t i;
    if (light_list_fetch(&list) != 0) {
        return;
    }
    fflush(stdout);
    for (i = 0; i < list.count; ++i) {
        const uint32_t zones = list.records[i].third_value;
        if (list.records[i].first_value == light_id && count > zones) {
            fprintf(stderr,
                    "lightctl: light %" PRIu32 " takes at most %" PRIu32
                    " colour%s, one per colour zone; %zu were given\n",
                    light_id, zones, zones == 1 ? "" : "s", count);
        }
    }
    light_list_release(&list);
}

static int switch_on_multi(int argc, char **argv) {
    uint32_t light_id = 0;
    LightColorValue *colors;
    size_t count;
    size_t i;
    int outcome = without_options_end(argc, argv, &argc);
    if (outcome != LIGHTCTL_OK) {
        return outcome;
    }
    if (argc < 2) {
        return usage_error("multi needs a light and at least one colour", NULL);
    }
    count = (size_t)(argc - 1);
    colors = malloc(count * sizeof *colors);
    if (colors == NULL) {
        fprintf(stderr, "lightctl: out of memory\n");
        return LIGHTCTL_FAILURE_STATUS;
    }
    for (i = 0; i < count && outcome == LIGHTCTL_OK; ++i) {
        if (!parse_color(argv[i + 1], &colors[i])) {
            outcome = usage_error("not a colour RRGGBB", argv[i + 1]);
        }
    }
    if (outcome == LIGHTCTL_OK) {
        outcome = choose_light(argv[0], &light_id);
    }
    if (outcome == LIGHTCTL_OK) {
        const int32_t status = turn_on_multi_lights(light_id, colors, count);
        outcome = report_switch("turn_on_multi_lights", light_id, status);
        if (status == LIGHT_SERVICE_BAD_COLOR) {
            explain_colour_count(light_id, count);
        }
    }
    free(colors);
    return outcome;
}

static int switch_off(int argc, char **argv) {
    uint32_t light_id = 0;
    int outcome = without_options_end(argc, argv, &argc);
    if (outcome != LIGHTCTL_OK) {
        return outcome;
    }
    if (argc == 0) {
        return usage_error("off needs a light", NULL);
    }
    if (argc > 1) {
        return another_light("off", argv[1]);
    }
    outcome = choose_light(argv[0], &light_id);
    if (outcome != LIGHTCTL_OK) {
        return outcome;
    }
    return report_switch("turn_off_light", light_id, turn_off_light(light_id));
}

/* --help (or -h) and --version ask for the usage and the version wherever they
 * stand before --, the first of them winning. Returns the one asked for, or
 * NULL. */
static const char *asked_for(int argc, char **argv) {
    int i;
    for (i = 1; i < argc && strcmp(argv[i], "--") != 0; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0 ||
            strcmp(argv[i], "--version") == 0) {
            return argv[i];
        }
    }
    return NULL;
}

/* Every write to standard output is checked here, once: the stream keeps the
 * error of any write that failed, and what is still buffered is written now.
 * A lost output fails the command, whatever it did. */
static int check_output(int outcome) {
    errno = 0;
    if (fflush(stdout) != 0 || ferror(stdout)) {
        fprintf(stderr, "lightctl: cannot write standard output%s%s\n", errno != 0 ? ": " : "",
                errno != 0 ? strerror(errno) : "");
        return outcome == LIGHTCTL_OK ? LIGHTCTL_FAILURE_STATUS : outcome;
    }
    return outcome;
}

int close_output(int status) {
    if (fclose(stdout) != 0 && status == LIGHTCTL_OK) {
        perror("lightctl: cannot write standard output");
        return LIGHTCTL_FAILURE_STATUS;
    }
    return status;
}

static int run(int argc, char **argv) {
    const char *command = argc > 1 ? argv[1] : NULL;
    const char *asked = asked_for(argc, argv);
    if (asked != NULL && strcmp(asked, "--version") == 0) {
        printf("lightctl (light_ffi) %d.%d.%d\n", LIGHT_FFI_VERSION_MAJOR, LIGHT_FFI_VERSION_MINOR,
               LIGHT_FFI_VERSION_PATCH);
        return LIGHTCTL_OK;
    }
    if (asked != NULL) {
        fputs(usage_text, stdout);
        return LIGHTCTL_OK;
    }
    if (command == NULL) {
        return usage_error("no command given", NULL);
    }
    if (strcmp(command, "list") == 0) {
        if (argc == 2) {
            return list_lights(0);
        }
        return argc == 3 && strcmp(argv[2], "--json") == 0
                   ? list_lights(1)
                   : usage_error("list takes only --json", argc == 3 ? argv[2] : NULL);
    }
    if (strcmp(command, "on") == 0) {
        return switch_on(argc - 2, argv + 2);
    }
    if (strcmp(command, "multi") == 0) {
        return switch_on_multi(argc - 2, argv + 2);
    }
    if (strcmp(command, "off") == 0) {
        return switch_off(argc - 2, argv + 2);
    }
    return usage_error("unknown command", command);
}

int lightctl(int argc, char **argv) {
    return check_output(run(argc, argv));
}
