/*
 * lightctl: lists and switches the device's lights through light_ffi.
 *
 * Exit status: 0 when the library returned 0, 1 when it returned a failure
 * status, 2 for a usage error.
 */
#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "light_ffi.h"
#include "light_service.h"

enum { EXIT_FAILURE_STATUS = 1, EXIT_USAGE = 2 };

static const char usage_text[] =
    "usage: lightctl list\n"
    "       lightctl on ID [--color RRGGBB] [--blink ON_MS OFF_MS]\n"
    "       lightctl multi ID COLOR...\n"
    "       lightctl off ID\n"
    "       lightctl --help\n"
    "\n"
    "ID is a light id in decimal, as `lightctl list` shows it; a colour is six\n"
    "hex digits, RRGGBB; blink times are in milliseconds.\n";

static int usage_error(const char *message, const char *argument) {
    if (argument != NULL) {
        fprintf(stderr, "lightctl: %s: '%s'\n", message, argument);
    } else {
        fprintf(stderr, "lightctl: %s\n", message);
    }
    fprintf(stderr, "Try 'lightctl --help'.\n");
    return EXIT_USAGE;
}

/* Parses a whole decimal number of at most 32 bits. */
static int parse_u32(const char *text, uint32_t *value) {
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

static int report(const char *call, uint32_t light_id, int32_t status) {
    printf("%s(%" PRIu32 ") -> %" PRId32 " (%s)\n", call, light_id, status, status_name(status));
    return status == 0 ? EXIT_SUCCESS : EXIT_FAILURE_STATUS;
}

/* The lights as copied out of the library's records. */
struct light_list {
    OrvLightInfoOfC *records;
    size_t count;
};

static int32_t keep_records(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                            uint64_t records_size) {
    struct light_list *list = context_a;
    (void)context_b;
    if (records_size == 0) {
        return 0;
    }
    list->records = malloc(records_size);
    if (list->records == NULL) {
        return ENOMEM;
    }
    memcpy(list->records, records, records_size);
    list->count = records_size / sizeof *records;
    return 0;
}

/*
 * Prints the name's bytes, at most 16, up to its zero fill; unprintable bytes,
 * zero bytes inside the name among them, are shown escaped.
 */
static void print_name(const char name[16]) {
    size_t length = 16;
    size_t i;
    while (length > 0 && name[length - 1] == '\0') {
        --length;
    }
    for (i = 0; i < length; ++i) {
        const unsigned char byte = (unsigned char)name[i];
        if (byte == '\\') {
            fputs("\\\\", stdout);
        } else if (byte >= 0x20 && byte < 0x7F) {
            putchar(byte);
        } else {
            printf("\\x%02X", byte);
        }
    }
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
    struct light_list list = {NULL, 0};
    const int32_t status = get_light_info(keep_records, &list, NULL);
    size_t i;
    if (status != 0) {
        return report("get_light_info", 0, status);
    }
    printf("%-10s  %-12s  %-5s  %s\n", "ID", "CAPABILITIES", "ZONES", "NAME");
    for (i = 0; i < list.count; ++i) {
        const OrvLightInfoOfC *light = &list.records[i];
        printf("%-10" PRIu32 "  %-12s  %-5" PRIu32 "  ", light->first_value,
               capabilities(light->second_value), light->third_value);
        print_name(light->name);
        putchar('\n');
    }
    free(list.records);
    return EXIT_SUCCESS;
}

static int switch_on(int argc, char **argv) {
    uint32_t light_id;
    LightEffect effect;
    int i;
    effect.color.rgb = 0xFFFFFF;
    effect.mode = LIGHT_EFFECT_STEADY;
    effect.on_ms = 0;
    effect.off_ms = 0;
    if (argc < 1 || !parse_u32(argv[0], &light_id)) {
        return usage_error("on needs a light id", argc < 1 ? NULL : argv[0]);
    }
    for (i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "--color") == 0) {
            if (i + 1 >= argc || !parse_color(argv[i + 1], &effect.color)) {
                return usage_error("--color needs RRGGBB", i + 1 < argc ? argv[i + 1] : NULL);
            }
            i += 1;
        } else if (strcmp(argv[i], "--blink") == 0) {
            if (i + 2 >= argc || !parse_u32(argv[i + 1], &effect.on_ms) ||
                !parse_u32(argv[i + 2], &effect.off_ms)) {
                return usage_error("--blink needs ON_MS OFF_MS in milliseconds", NULL);
            }
            effect.mode = LIGHT_EFFECT_BLINK;
            i += 2;
        } else {
            return usage_error("unknown option", argv[i]);
        }
    }
    return report("turn_on_light", light_id, turn_on_light(light_id, &effect));
}

static int switch_on_multi(int argc, char **argv) {
    uint32_t light_id;
    LightColorValue *colors;
    const size_t count = argc > 1 ? (size_t)(argc - 1) : 0;
    size_t i;
    int32_t status;
    if (argc < 2 || !parse_u32(argv[0], &light_id)) {
        return usage_error("multi needs a light id and at least one colour",
                           argc < 2 ? NULL : argv[0]);
    }
    colors = malloc(count * sizeof *colors);
    if (colors == NULL) {
        fprintf(stderr, "lightctl: out of memory\n");
        return EXIT_FAILURE_STATUS;
    }
    for (i = 0; i < count; ++i) {
        if (!parse_color(argv[i + 1], &colors[i])) {
            free(colors);
            return usage_error("not a colour RRGGBB", argv[i + 1]);
        }
    }
    status = turn_on_multi_lights(light_id, colors, count);
    free(colors);
    return report("turn_on_multi_lights", light_id, status);
}

static int switch_off(int argc, char **argv) {
    uint32_t light_id;
    if (argc != 1 || !parse_u32(argv[0], &light_id)) {
        return usage_error("off needs exactly one light id", argc != 1 ? NULL : argv[0]);
    }
    return report("turn_off_light", light_id, turn_off_light(light_id));
}

int main(int argc, char **argv) {
    const char *command = argc > 1 ? argv[1] : NULL;
    if (command == NULL) {
        return usage_error("no command given", NULL);
    }
    if (strcmp(command, "--help") == 0 || strcmp(command, "-h") == 0) {
        fputs(usage_text, stdout);
        return EXIT_SUCCESS;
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
