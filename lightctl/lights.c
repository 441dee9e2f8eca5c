#include "lights.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "arguments.h"
#include "report.h"

/* The records live only while this runs, so it copies them. */
static int32_t keep_records(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                            uint64_t records_size) {
    struct light_list *list = context_a;
    (void)context_b;
    if (records_size == 0) {
        return 0; /* records is then the address 4, which must not be read */
    }
    list->records = malloc(records_size);
    if (list->records == NULL) {
        return ENOMEM;
    }
    memcpy(list->records, records, records_size);
    list->count = records_size / sizeof *records;
    return 0;
}

int32_t light_list_fetch(struct light_list *list) {
    list->records = NULL;
    list->count = 0;
    return get_light_info(keep_records, list, NULL);
}

void light_list_release(struct light_list *list) {
    free(list->records);
    list->records = NULL;
    list->count = 0;
}

void shown_name(const char name[16], char shown[SHOWN_NAME_SIZE]) {
    size_t length = 16;
    size_t at = 0;
    size_t i;
    while (length > 0 && name[length - 1] == '\0') {
        --length;
    }
    for (i = 0; i < length; ++i) {
        const unsigned char byte = (unsigned char)name[i];
        if (byte == '\\') {
            shown[at++] = '\\';
            shown[at++] = '\\';
        } else if (byte >= 0x20 && byte < 0x7F) {
            shown[at++] = (char)byte;
        } else {
            at += (size_t)snprintf(shown + at, SHOWN_NAME_SIZE - at, "\\x%02X", byte);
        }
    }
    shown[at] = '\0';
}

static int all_digits(const char *text) {
    if (*text == '\0') {
        return 0;
    }
    for (; *text != '\0'; ++text) {
        if (*text < '0' || *text > '9') {
            return 0;
        }
    }
    return 1;
}

/* Whether argument names the light whose name is shown as shown: it equals
 * it, or the record is full, and so may hold only the first 16 bytes of a
 * longer name, and argument starts with them. */
static int names_light(const OrvLightInfoOfC *light, const char *shown, const char *argument) {
    if (light->name[sizeof light->name - 1] == '\0') {
        return strcmp(shown, argument) == 0;
    }
    return strncmp(shown, argument, strlen(shown)) == 0;
}

/* Writes each light of the list, or only those that name names when it is
 * not null, as its id and its shown name. */
static void write_candidates(const struct light_list *list, const char *name) {
    char shown[SHOWN_NAME_SIZE];
    size_t i;
    if (list->count == 0) {
        fputs("  (no lights)\n", stderr);
    }
    for (i = 0; i < list->count; ++i) {
        shown_name(list->records[i].name, shown);
        if (name == NULL || names_light(&list->records[i], shown, name)) {
            fprintf(stderr, "  %-10" PRIu32 "  %s\n", list->records[i].first_value, shown);
        }
    }
}

/* Chooses the one light that name names, or writes the candidates. */
static int choose_by_name(const struct light_list *list, const char *name, uint32_t *light_id) {
    char shown[SHOWN_NAME_SIZE];
    size_t matches = 0;
    uint32_t match = 0;
    size_t i;
    for (i = 0; i < list->count; ++i) {
        shown_name(list->records[i].name, shown);
        if (names_light(&list->records[i], shown, name)) {
            match = list->records[i].first_value;
            ++matches;
        }
    }
    if (matches == 1) {
        *light_id = match;
        return LIGHTCTL_OK;
    }
    if (matches == 0) {
        fprintf(stderr,
                "lightctl: no light is named '%s'; the lights, with their names as "
                "`lightctl list` shows them (a longer name by its first 16 bytes):\n",
                name);
        write_candidates(list, NULL);
    } else {
        fprintf(stderr, "lightctl: %zu lights are named '%s'; choose one by its id:\n", matches,
                name);
        write_candidates(list, name);
    }
    return usage_hint();
}

int choose_light(const char *argument, uint32_t *light_id) {
    struct light_list list;
    int32_t status;
    int chosen;
    if (all_digits(argument)) {
        return parse_u32(argument, light_id) ? LIGHTCTL_OK
                                             : usage_error("light id out of range", argument);
    }
    if (argument[0] == '\0') {
        return usage_error("a light is an id or a name, not an empty argument", NULL);
    }
    status = light_list_fetch(&list);
    if (status != 0) {
        return report_listing(stdout, status);
    }
    chosen = choose_by_name(&list, argument, light_id);
    light_list_release(&list);
    return chosen;
}
