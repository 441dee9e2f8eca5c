/* For secure_getenv, which the light service reads its variables with. */
#define _GNU_SOURCE  // NOLINT(bugprone-reserved-identifier): the C library's own switch

#include "lights.h"

#include <errno.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>

#include "arguments.h"
#include "escape.h"
#include "light_service.h"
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
        at += escape_byte((unsigned char)name[i], shown + at);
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
 * it or, where the service says it cut the light's name to the record's 16
 * bytes, starts with it. A name the record holds whole, 16 bytes among them,
 * is never matched by a longer argument. */
static int names_light(const OrvLightInfoOfC *light, const char *shown, const char *argument) {
    if ((light->second_value & LIGHT_CAP_NAME_CUT) == 0) {
        return strcmp(shown, argument) == 0;
    }
    return strncmp(shown, argument, strlen(shown)) == 0;
}

/* The variables the host light service reads, as it reads them. */
int simulated_device(void) {
    const char *simulated = secure_getenv("LIGHT_SERVICE_SIMULATED");
    return simulated != NULL && strcmp(simulated, "1") == 0;
}

void write_no_lights(void) {
    const char *folder = secure_getenv("LIGHT_SERVICE_LEDS");
    if (simulated_device()) {
        fputs("lightctl: the light service lists no lights (the simulated device)\n", stderr);
        return;
    }
    fprintf(stderr, "lightctl: the light service lists no lights (from the LED folder %s)\n",
            folder != NULL && *folder != '\0' ? folder : "/sys/class/leds");
}

/* How many names a name that names no light is shown the nearest of. */
enum { NEAREST_NAMES = 5 };

static void write_candidate(const OrvLightInfoOfC *light, const char *shown) {
    fprintf(stderr, "  %-10" PRIu32 "  %s\n", light->first_value, shown);
}

/* How near the argument is to a shown name: the fewest bytes put in, taken
 * out or replaced for the argument to appear in the name, so that part of a
 * name, its start or its end, is as near as the name. An argument is compared
 * by at most as many bytes as a shown name holds, beyond which every name is
 * as far. A name cut by the service is compared with as much of the argument
 * as it shows. */
static size_t distance(const OrvLightInfoOfC *light, const char *shown, const char *argument) {
    size_t row[SHOWN_NAME_SIZE] = {0}; /* a match may start anywhere in the name */
    const size_t width = strlen(shown);
    size_t length = strnlen(argument, SHOWN_NAME_SIZE - 1);
    size_t nearest;
    size_t i;
    size_t j;
    if ((light->second_value & LIGHT_CAP_NAME_CUT) != 0 && length > width) {
        length = width;
    }
    for (i = 1; i <= length; ++i) {
        size_t diagonal = row[0];
        row[0] = i;
        for (j = 1; j <= width; ++j) {
            const size_t above = row[j];
            size_t best = diagonal + (argument[i - 1] == shown[j - 1] ? 0 : 1);
            if (above + 1 < best) {
                best = above + 1;
            }
            if (row[j - 1] + 1 < best) {
                best = row[j - 1] + 1;
            }
            row[j] = best;
            diagonal = above;
        }
    }
    nearest = row[0]; /* and it may end anywhere */
    for (j = 1; j <= width; ++j) {
        if (row[j] < nearest) {
            nearest = row[j];
        }
    }
    return nearest;
}

/* For a name that names no light: the few lights whose names are nearest to
 * it, nearest first and in list order among equals, and how many others
 * there are. */
static int write_nearest(const struct light_list *list, const char *name) {
    char shown[SHOWN_NAME_SIZE];
    size_t *distances;
    size_t written;
    size_t i;
    distances = malloc(list->count * sizeof *distances);
    if (distances == NULL) {
        fputs("lightctl: out of memory\n", stderr);
        return LIGHTCTL_FAILURE_STATUS;
    }
    for (i = 0; i < list->count; ++i) {
        shown_name(list->records[i].name, shown);
        distances[i] = distance(&list->records[i], shown, name);
    }
    for (written = 0; written < NEAREST_NAMES && written < list->count; ++written) {
        size_t nearest = list->count;
        for (i = 0; i < list->count; ++i) {
            if (distances[i] != SIZE_MAX &&
                (nearest == list->count || distances[i] < distances[nearest])) {
                nearest = i;
            }
        }
        distances[nearest] = SIZE_MAX;
        shown_name(list->records[nearest].name, shown);
        write_candidate(&list->records[nearest], shown);
    }
    if (list->count > written) {
        fprintf(stderr, "  and %zu other light%s, which `lightctl list` shows\n",
                list->count - written, list->count - written == 1 ? "" : "s");
    }
    free(distances);
    return LIGHTCTL_OK;
}

/* Starts the line about what name names, "no light is named" or "N lights
 * are named" as matches is null or not, with the name as typed shown as
 * names are, and ends it with rest. */
static void write_named(const size_t *matches, const char *name, const char *rest) {
    if (matches == NULL) {
        fputs("lightctl: no light is named '", stderr);
    } else {
        fprintf(stderr, "lightctl: %zu lights are named '", *matches);
    }
    write_escaped(stderr, name);
    fputs(rest, stderr);
}

/* Chooses the one light that name names, or writes why not and the
 * candidates. */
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
    if (matches == 0 && list->count == 0) {
        write_named(NULL, name, "'\n");
        write_no_lights();
        return usage_hint();
    }
    if (matches == 0) {
        int outcome;
        write_named(NULL, name, "'; the nearest names, as `lightctl list` shows them:\n");
        outcome = write_nearest(list, name);
        return outcome == LIGHTCTL_OK ? usage_hint() : outcome;
    }
    write_named(&matches, name, "'; choose one by its id:\n");
    for (i = 0; i < list->count; ++i) {
        shown_name(list->records[i].name, shown);
        if (names_light(&list->records[i], shown, name)) {
            write_candidate(&list->records[i], shown);
        }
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
