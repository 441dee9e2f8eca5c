/*
 * lightctl: lists and switches the device's lights through light_ffi.
 */
#include "lightctl.h"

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
    "       lightctl on LIGHT [--color RRGGBB] [--blink ON_MS OFF_MS]\n"
    "       lightctl multi LIGHT COLOR...\n"
    "       lightctl off LIGHT\n"
    "       lightctl --help\n"
    "\n"
    "LIGHT is a light's id in decimal or its name, as `lightctl list` shows\n"
    "them; an argument of digits only is an id, and a name longer than 16\n"
    "bytes is matched by its first 16. A colour is six hex digits, RRGGBB;\n"
    "blink times are in milliseconds. --json lists the lights as one line of\n"
    "JSON. --help after any command shows this text. See lightctl(1).\n";

/* Reads on's options into effect; each may be given once. */
static int parse_effect(int argc, char **argv, LightEffect *effect) {
    int color_given = 0;
    int blink_given = 0;
    int i;
    for (i = 0; i < argc; ++i) {
        if (strcmp(argv[i], "--color") == 0) {
            if (color_given) {
                return usage_error("--color may be given only once", NULL);
            }
            if (i + 1 >= argc || !parse_color(argv[i + 1], &effect->color)) {
                return usage_error("--color needs RRGGBB", i + 1 < argc ? argv[i + 1] : NULL);
            }
            color_given = 1;
            i += 1;
        } else if (strcmp(argv[i], "--blink") == 0) {
            if (blink_given) {
                return usage_error("--blink may be given only once", NULL);
            }
            if (i + 2 >= argc || !parse_u32(argv[i + 1], &effect->on_ms) ||
                !parse_u32(argv[i + 2], &effect->off_ms)) {
                return usage_error("--blink needs ON_MS OFF_MS in milliseconds", NULL);
            }
            effect->mode = LIGHT_EFFECT_BLINK;
            blink_given = 1;
            i += 2;
        } else {
            return usage_error("unknown option", argv[i]);
        }
    }
    return LIGHTCTL_OK;
}

static int switch_on(int argc, char **argv) {
    uint32_t light_id = 0;
    LightEffect effect;
    int outcome;
    effect.color.rgb = 0xFFFFFF;
    effect.mode = LIGHT_EFFECT_STEADY;
    effect.on_ms = 0;
    effect.off_ms = 0;
    if (argc < 1) {
        return usage_error("on needs a light", NULL);
    }
    if (strcmp(argv[0], "--color") == 0 || strcmp(argv[0], "--blink") == 0) {
        return usage_error("on needs a light before its options", argv[0]);
    }
    outcome = parse_effect(argc - 1, argv + 1, &effect);
    if (outcome == LIGHTCTL_OK) {
        outcome = choose_light(argv[0], &light_id);
    }
    if (outcome != LIGHTCTL_OK) {
        return outcome;
    }
    return report_switch("turn_on_light", light_id, turn_on_light(light_id, &effect));
}

static int switch_on_multi(int argc, char **argv) {
    uint32_t light_id = 0;
    LightColorValue *colors;
    const size_t count = argc > 1 ? (size_t)(argc - 1) : 0;
    size_t i;
    int outcome = LIGHTCTL_OK;
    if (argc < 2) {
        return usage_error("multi needs a light and at least one colour", NULL);
    }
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
        outcome = report_switch("turn_on_multi_lights", light_id,
                                turn_on_multi_lights(light_id, colors, count));
    }
    free(colors);
    return outcome;
}

static int switch_off(int argc, char **argv) {
    uint32_t light_id = 0;
    int outcome;
    if (argc != 1) {
        return usage_error("off needs exactly one light", NULL);
    }
    outcome = choose_light(argv[0], &light_id);
    if (outcome != LIGHTCTL_OK) {
        return outcome;
    }
    return report_switch("turn_off_light", light_id, turn_off_light(light_id));
}

/* --help, or -h, asks for the usage wherever it stands. */
static int asks_for_help(int argc, char **argv) {
    int i;
    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--help") == 0 || strcmp(argv[i], "-h") == 0) {
            return 1;
        }
    }
    return 0;
}

int lightctl(int argc, char **argv) {
    const char *command = argc > 1 ? argv[1] : NULL;
    if (asks_for_help(argc, argv)) {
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
