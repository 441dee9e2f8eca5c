/*
 * Wraps the library's calls so that the returned status and the text written to standard error are
 * checked together. Each wrapper redirects standard error, makes one call, restores it and passes
 * both results to expect_call. Listing also fills a LightList through a callback, and the lookup
 * helpers work on that list. The redirection affects the whole process, so captures must not
 * overlap between threads, and each begin needs its end.
 */
#include "light_calls.h"

#include <inttypes.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

#include "expect.h"
#include "light_ffi.h"

/* Standard error, where the log service writes its lines, goes to a
 * temporary file while a call runs. */
typedef struct Capture {
    /* Stays -1 when no temporary file could be made, because nothing is redirected then. */
    int saved;
    FILE *file;
} Capture;

static Capture capture_begin(void) {
    Capture capture = {-1, tmpfile()};
    /* Text still buffered belongs to the old target, so it is flushed before the descriptor
       changes. */
    fflush(stderr);
    if (expect(capture.file != NULL, "no temporary file for standard error")) {
        capture.saved = dup(STDERR_FILENO);
        dup2(fileno(capture.file), STDERR_FILENO);
    }
    return capture;
}

static void capture_end(Capture capture, char *text, size_t size) {
    text[0] = '\0';
    /* Nothing was redirected, so there is nothing to restore, and the text stays empty. */
    if (capture.file == NULL) {
        return;
    }
    fflush(stderr);
    dup2(capture.saved, STDERR_FILENO);
    close(capture.saved);
    /* Both descriptors share one file offset, which now stands after the last line written, so
       reading has to go back to the start. At most size - 1 bytes are kept, leaving room for the
       terminator. */
    rewind(capture.file);
    const size_t length = fread(text, 1, size - 1, capture.file);
    text[length] = '\0';
    fclose(capture.file);
}

/* The log line of a failed call, as the log stand-in prints it. */
static void expected_line(const char *function, int32_t status, char *line, size_t size) {
    if (status == 0) {
        line[0] = '\0';
    } else {
        snprintf(line, size, "ERROR 0xD002500/light_ffi: %s failed, ret = %" PRId32 "\n", function,
                 status);
    }
}

static void expect_call(const char *what, const char *function, int32_t found, int32_t status,
                        const char *log) {
    expect(found == status, "%s: %s returned %" PRId32 ", expected %" PRId32, what, function, found,
           status);
    char line[160];
    /* Built from the expected status, not the one found. A right status with a missing or
       additional log line therefore still fails. */
    expected_line(function, status, line, sizeof line);
    char label[160];
    snprintf(label, sizeof label, "%s: log lines of %s", what, function);
    expect_text(label, log, line);
}

static int32_t copy_records(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                            uint64_t records_size) {
    LightList *list = context_a;
    (void)context_b;
    const size_t count = records_size / sizeof *records;
    /* Refused before anything is copied, which leaves the count at the 0 that list_lights set. */
    if (!expect(count <= MAX_LIGHTS, "%zu lights listed, more than %d", count, MAX_LIGHTS)) {
        return 1;
    }
    for (size_t i = 0; i < count; ++i) {
        Light *light = &list->lights[i];
        memcpy(light->name, records[i].name, sizeof records[i].name);
        /* A name that uses all 16 bytes, such as input0::capslock, brings no terminator of its
           own. */
        light->name[16] = '\0';
        light->id = records[i].first_value;
        light->capabilities = records[i].second_value;
        light->zones = records[i].third_value;
    }
    list->count = count;
    return 0;
}

void list_lights(LightList *list) {
    char log[512];
    list->count = 0;
    const Capture capture = capture_begin();
    const int32_t status = get_light_info(copy_records, list, NULL);
    capture_end(capture, log, sizeof log);
    expect_call("list", "get_info", status, 0, log);
    if (status != 0) {
        /* The callback may have stored a count before the call failed. */
        list->count = 0;
    }
}

const Light *find_light(const LightList *list, const char *led) {
    for (size_t i = 0; i < list->count; ++i) {
        /* A longer LED name is found by its cut form: input0::scrolllock matches input0::scrolllo.
           Of several names with the same first 16 bytes, the first record is returned. */
        if (strncmp(list->lights[i].name, led, 16) == 0) {
            return &list->lights[i];
        }
    }
    return NULL;
}

uint32_t light_id(const LightList *list, const char *led) {
    const Light *light = find_light(list, led);
    expect(light != NULL, "%s is not in the list", led);
    return light != NULL ? light->id : 0;
}

uint32_t led_light_id(const char *led) {
    uint32_t hash = 2166136261U;
    for (const char *c = led; *c != '\0'; ++c) {
        /* Without the cast, a byte above 127 could be sign-extended and change the upper bits of
           the hash too. The multiplication wraps modulo 2 to the 32, as the hash requires. */
        hash ^= (unsigned char)*c;
        hash *= 16777619U;
    }
    return hash;
}

uint32_t listed_capabilities(const char *led, uint32_t capabilities) {
    return capabilities | (strlen(led) > 16 ? LIGHT_CAP_NAME_CUT : 0);
}

void expect_listed(const LightList *list, const char *led, uint32_t capabilities) {
    capabilities = listed_capabilities(led, capabilities);
    const uint32_t id = led_light_id(led);
    const Light *light = NULL;
    /* Searched by id, because long names can share their first 16 bytes; the cut name is only
       checked afterwards. */
    for (size_t i = 0; i < list->count && light == NULL; ++i) {
        if (list->lights[i].id == id) {
            light = &list->lights[i];
        }
    }
    if (expect(light != NULL, "%s (id %" PRIu32 ") is not listed", led, id)) {
        expect(strncmp(light->name, led, 16) == 0 && light->capabilities == capabilities &&
                   light->zones == 1,
               "%s is listed as '%s' with capabilities %" PRIu32 " and %" PRIu32
               " zones, expected capabilities %" PRIu32,
               led, light->name, light->capabilities, light->zones, capabilities);
    }
}

uint32_t unused_id(const LightList *list) {
    uint32_t id = 1;
    for (size_t i = 0; i < list->count; ++i) {
        if (list->lights[i].id == id) {
            ++id;
            /* The loop's increment wraps this to 0. With ids 2 and 1, candidate 1 is taken, then
               2, and 3 is returned. */
            i = (size_t)-1; /* start over with the next candidate */
        }
    }
    return id;
}

LightEffect steady(uint32_t rgb) {
    const LightEffect effect = {{rgb}, LIGHT_EFFECT_STEADY, 0, 0};
    return effect;
}

LightEffect blinking(uint32_t rgb, uint32_t on_ms, uint32_t off_ms) {
    const LightEffect effect = {{rgb}, LIGHT_EFFECT_BLINK, on_ms, off_ms};
    return effect;
}

LightEffect breathing(uint32_t rgb, uint32_t on_ms, uint32_t off_ms) {
    const LightEffect effect = {{rgb}, LIGHT_EFFECT_BREATHE, on_ms, off_ms};
    return effect;
}

void expect_turn_on(const char *what, uint32_t id, LightEffect effect, int32_t status) {
    char log[512];
    const Capture capture = capture_begin();
    const int32_t found = turn_on_light(id, &effect);
    capture_end(capture, log, sizeof log);
    expect_call(what, "turn_on_light", found, status, log);
}

void expect_turn_on_multi(const char *what, uint32_t id, const LightColorValue *colors,
                          size_t count, int32_t status) {
    char log[512];
    const Capture capture = capture_begin();
    const int32_t found = turn_on_multi_lights(id, colors, count);
    capture_end(capture, log, sizeof log);
    expect_call(what, "turn_on_multi_lights", found, status, log);
}

void expect_turn_off(const char *what, uint32_t id, int32_t status) {
    char log[512];
    const Capture capture = capture_begin();
    const int32_t found = turn_off_light(id);
    capture_end(capture, log, sizeof log);
    expect_call(what, "turn_off_light", found, status, log);
}
