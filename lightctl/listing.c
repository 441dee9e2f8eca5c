#include "listing.h"

#include <inttypes.h>
#include <stdio.h>

#include "light_service.h"
#include "lights.h"
#include "report.h"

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

static void write_table(const struct light_list *list) {
    char shown[SHOWN_NAME_SIZE];
    size_t i;
    printf("%-10s  %-12s  %-5s  %s\n", "ID", "CAPABILITIES", "ZONES", "NAME");
    for (i = 0; i < list->count; ++i) {
        const OrvLightInfoOfC *light = &list->records[i];
        shown_name(light->name, shown);
        printf("%-10" PRIu32 "  %-12s  %-5" PRIu32 "  %s\n", light->first_value,
               capabilities(light->second_value), light->third_value, shown);
    }
}

/* The capability bits as a JSON array: the known ones as words, any other bit
 * as its value, lowest bit first. */
static void write_json_capabilities(uint32_t bits) {
    const char *separator = "";
    uint32_t bit;
    putchar('[');
    for (bit = 1; bit != 0; bit <<= 1) {
        if ((bits & bit) == 0) {
            continue;
        }
        if (bit == LIGHT_CAP_COLOR) {
            printf("%s\"color\"", separator);
        } else if (bit == LIGHT_CAP_BLINK) {
            printf("%s\"blink\"", separator);
        } else {
            printf("%s%" PRIu32, separator, bit);
        }
        separator = ", ";
    }
    putchar(']');
}

/* A shown name holds printable ASCII only, so a JSON string needs nothing
 * but its quotes and backslashes escaped. */
static void write_json_string(const char *text) {
    putchar('"');
    for (; *text != '\0'; ++text) {
        if (*text == '"' || *text == '\\') {
            putchar('\\');
        }
        putchar(*text);
    }
    putchar('"');
}

static void write_json(const struct light_list *list) {
    char shown[SHOWN_NAME_SIZE];
    size_t i;
    putchar('[');
    for (i = 0; i < list->count; ++i) {
        const OrvLightInfoOfC *light = &list->records[i];
        shown_name(light->name, shown);
        printf("%s{\"id\": %" PRIu32 ", \"name\": ", i == 0 ? "" : ", ", light->first_value);
        write_json_string(shown);
        fputs(", \"capabilities\": ", stdout);
        write_json_capabilities(light->second_value);
        printf(", \"zones\": %" PRIu32 "}", light->third_value);
    }
    puts("]");
}

int list_lights(int as_json) {
    struct light_list list;
    const int32_t status = light_list_fetch(&list);
    if (status != 0) {
        return report_listing(as_json ? stderr : stdout, status);
    }
    if (as_json) {
        write_json(&list);
    } else {
        write_table(&list);
    }
    light_list_release(&list);
    return LIGHTCTL_OK;
}
