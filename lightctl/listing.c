#include "listing.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>

#include "light_service.h"
#include "lights.h"
#include "report.h"

/* The capability bits lightctl knows, by the words it shows them as; the
 * table shows only what a light can do, and the name's cut is no part of
 * that. */
struct capability_word {
    uint32_t bit;
    const char *word;
};
static const struct capability_word capability_words[] = {
    {LIGHT_CAP_COLOR, "color"},
    {LIGHT_CAP_BLINK, "blink"},
    {LIGHT_CAP_BREATHE, "breathe"},
    {LIGHT_CAP_NAME_CUT, "name_cut"},
};
enum { TABLE_WORDS = 3 };

/* The table's column: the words of what the light can do, joined by commas,
 * or "-"; "color,blink,breathe" is the widest. */
enum { CAPABILITIES_WIDTH = 19 };
static void table_capabilities(uint32_t bits, char text[CAPABILITIES_WIDTH + 1]) {
    size_t i;
    text[0] = '\0';
    for (i = 0; i < TABLE_WORDS; ++i) {
        if ((bits & capability_words[i].bit) != 0) {
            if (text[0] != '\0') {
                strcat(text, ",");
            }
            strcat(text, capability_words[i].word);
        }
    }
    if (text[0] == '\0') {
        strcpy(text, "-");
    }
}

static void write_table(const struct light_list *list) {
    char shown[SHOWN_NAME_SIZE];
    char capabilities[CAPABILITIES_WIDTH + 1];
    size_t i;
    printf("%-10s  %-*s  %-5s  %s\n", "ID", CAPABILITIES_WIDTH, "CAPABILITIES", "ZONES", "NAME");
    for (i = 0; i < list->count; ++i) {
        const OrvLightInfoOfC *light = &list->records[i];
        shown_name(light->name, shown);
        table_capabilities(light->second_value, capabilities);
        printf("%-10" PRIu32 "  %-*s  %-5" PRIu32 "  %s\n", light->first_value, CAPABILITIES_WIDTH,
               capabilities, light->third_value, shown);
    }
}

/* The capability bits as a JSON array: the known ones as words, any other bit
 * as its value, lowest bit first. */
static void write_json_capabilities(uint32_t bits) {
    const char *separator = "";
    uint32_t bit;
    putchar('[');
    for (bit = 1; bit != 0; bit <<= 1) {
        const char *word = NULL;
        size_t i;
        if ((bits & bit) == 0) {
            continue;
        }
        for (i = 0; i < sizeof capability_words / sizeof *capability_words; ++i) {
            if (capability_words[i].bit == bit) {
                word = capability_words[i].word;
            }
        }
        if (word != NULL) {
            printf("%s\"%s\"", separator, word);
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
    if (list.count == 0) {
        write_no_lights();
    }
    light_list_release(&list);
    return LIGHTCTL_OK;
}
