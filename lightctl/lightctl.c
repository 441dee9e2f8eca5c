/*
 * lightctl: lists and switches the device's lights through light_ffi.
 */
#include "lightctl.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "light_ffi.h"
#include "light_service.h"
#include "lights.h"

static const char usage_text[] =
    "usage: lightctl list\n"
    "       lightctl on LIGHT [--color RRGGBB] [--blink ON_MS OFF_MS]\n"
    "       lightctl multi LIGHT COLOR...\n"
    "       lightctl off LIGHT\n"
    "       lightctl --help\n"
    "\n"
    "LIGHT is a light's id in decimal or its name, as `lightctl list` shows\n"
    "them; an argument of digits only is an id. A colour is six hex digits,\n"
    "RRGGBB; blink times are in milliseconds. --help after any command shows\n"
    "this text.\n";

int usage_hint(void) {
    fprintf(stderr, "Try 'lightctl --help'.\n");
    return LIGHTCTL_USAGE;
}

int usage_error(const char *message, const char *argument) {
    if (argument != NULL) {
        fprintf(stderr, "lightctl: %s: '%s'\n", message, argument);
    } else {
        fprintf(stderr, "lightctl: %s\n", message);
    }
    return usage_hint();
}

int parse_u32(const char *text, uint32_t *value) {
    char *end = NULL;
    unsigned long long parsed;
    if (text[0] < '0' || text[0] > '9') {
        return 0;
    }
    errno = 0;
    parsed = strtoull(text, &end, 10);
    if (errno != 0 || *end != '\0' || parsed > UINT32_MAX) {
        return 0;
    }
    *value = (uint32_t)parsed;
    return 1;
}

/* Parses RRGGBB, exactly six hex digits. */
static int parse_color(const char *text, LightColorValue *color) {
    uint32_t rgb = 0;
    size_t i;
    if (strlen(text) != 6) {
        return 0;
    }
    for (i = 0; i < 6; ++i) {
        const char c = text[i];
        uint32_t digit;
        if (c >= '0' && c <= '9') {
            digit = (uint32_t)(c - '0');
        } else if (c >= 'a' && c <= 'f') {
            digit = (uint32_t)(c - 'a' + 10);
        } else if (c >= 'A' && c <= 'F') {
            digit = (uint32_t)(c - 'A' + 10);
        } else {
            return 0;
        }
        rgb = rgb << 4 | digit;
    }
    color->rgb = rgb;
    return 1;
}

static const char *status_name(int32_t status) {
    switch (status) {
        case LIGHT_SERVICE_OK:
            return "ok";
        case LIGHT_SERVICE_NO_SUCH_LIGHT:
            return "no such light";
        case LIGHT_SERVICE_BAD_EFFECT:
            return "unusable effect";
        case LIGHT_SERVICE_BAD_COLOR:
            return "unusable colours";
        case LIGHT_SERVICE_UNSUPPORTED:
            return "not supported by this light";
        case LIGHT_SERVICE_PERMISSION_DENIED:
            return "permission denied";
        case LIGHT_SERVICE_IO_ERROR:
            return "input/output error";
        case LIGHT_FFI_INVALID_ARGUMENT:
            return "invalid argument";
        default:
            return "unknown status";
    }
}

/* Ends the line of a call with its status, and gives the exit status for it. */
static int report_status(int32_t status) {
    printf(" -> %" PRId32 " (%s)\n", status, status_name(status));
    return status == 0 ? LIGHTCTL_OK : LIGHTCTL_FAILURE_STATUS;
}

int report_listing(int32_t status) {
    fputs("get_light_info", stdout);
    return report_status(status);
}

static int report_switch(const char *call, uint32_t light_id, int32_t status) {
    printf("%s(%" PRIu32 ")", call, light_id);
    return report_status(status);
}

static const char *capabilities(uint32_t bits) {
    switch (bits & (LIGHT_CAP_COLOR | LIGHT_CAP_BLINK)) {
        case LIGHT_CAP_COLOR | LIGHT_CAP_BLINK:
            return "color,blink";
        case LIGHT_CAP_COLOR:
            return "color";
        case LIGHT_CAP_BLINK:
            return "blink";
        default:
            return "-";
    }
}

static int list_lights(void) {
    struct light_list list;
    char shown[SHOWN_NAME_SIZE];
    const int32_t status = light_list_fetch(&list);
    size_t i;
    if (status != 0) {
        return report_listing(status);
    }
    printf("%-10s  %-12s  %-5s  %s\n", "ID", "CAPABILITIES", "ZONES", "NAME");
    for (i = 0; i < list.count; ++i) {
        const OrvLightInfoOfC *light = &list.records[i];
        shown_name(light->name, shown);
        printf("%-10" PRIu32 "  %-12s  %-5" PRIu32 "  %s\n", light->first_value,
               capabilities(light->second_value), light->third_value, shown);
    }
    light_list_release(&list);
    return LIGHTCTL_OK;
}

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
        return argc == 2 ? list_lights() : usage_error("list takes no arguments", NULL);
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
