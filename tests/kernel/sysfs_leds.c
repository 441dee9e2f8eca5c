/*
 * Turns the LED class folder into plain text that tests can compare. Reads that fail become text
 * too, so a file that is absent or refused is a value to expect like any other. read_led_state
 * gathers one LED's texts through read_attribute and active_trigger, and read_all_led_states does
 * so for the whole folder. A test takes that list before a call and hands it to
 * expect_others_unchanged afterwards, which reads the folder afresh and compares. expect_led and
 * expect_fading check a single LED against given texts.
 */
#include "sysfs_leds.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "expect.h"

void read_attribute(const char *led, const char *attribute, char value[LED_VALUE_SIZE]) {
    char path[256];
    snprintf(path, sizeof path, "%s/%s/%s", LEDS_FOLDER, led, attribute);
    const int fd = open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        /* The first format takes no argument, so the errno passed after it is then ignored. */
        snprintf(value, LED_VALUE_SIZE, errno == ENOENT ? "(missing)" : "(error %d)", errno);
        return;
    }
    /* One byte is kept back for the terminator, so a longer text is cut to 31 bytes. */
    const ssize_t length = read(fd, value, LED_VALUE_SIZE - 1);
    /* Saved at once, since close may set errno itself. */
    const int read_error = errno;
    close(fd);
    if (length < 0) {
        snprintf(value, LED_VALUE_SIZE, "(error %d)", read_error);
        return;
    }
    value[length] = '\0';
    /* Without a newline this only rewrites the terminator. */
    value[strcspn(value, "\n")] = '\0';
}

void active_trigger(const char *led, char name[LED_VALUE_SIZE]) {
    char path[256];
    snprintf(path, sizeof path, "%s/%s/trigger", LEDS_FOLDER, led);
    FILE *file = fopen(path, "re");
    /* Set before the file is checked, so a trigger file that cannot be opened and a list without
       brackets give the same answer. */
    snprintf(name, LED_VALUE_SIZE, "(none active)");
    if (file == NULL) {
        return;
    }
    /* The list can be longer than a page; only the bracketed word matters. */
    char word[LED_VALUE_SIZE + 2];
    /* 33 characters hold a name of 31 and its two brackets; word has one more byte for the
       terminator. */
    while (fscanf(file, "%33s", word) == 1) {
        const size_t length = strlen(word);
        if (length > 2 && word[0] == '[' && word[length - 1] == ']') {
            /* "[timer]" has length 7, so 5 characters from the second on give "timer". */
            snprintf(name, LED_VALUE_SIZE, "%.*s", (int)(length - 2), word + 1);
            break;
        }
    }
    fclose(file);
}

void read_led_state(const char *led, LedState *state) {
    /* Bytes behind a terminator count in that comparison, so they must not be left over from the
       stack. */
    memset(state, 0, sizeof *state); /* states are compared whole */
    snprintf(state->name, sizeof state->name, "%s", led);
    active_trigger(led, state->trigger);
    /* The trigger has to be read first, as it decides whether brightness is a stable value. */
    if (strcmp(state->trigger, "timer") == 0) {
        snprintf(state->brightness, sizeof state->brightness, "(blinking)");
    } else if (strcmp(state->trigger, "pattern") == 0) {
        snprintf(state->brightness, sizeof state->brightness, "(fading)");
    } else {
        read_attribute(led, "brightness", state->brightness);
    }
    read_attribute(led, "delay_on", state->delay_on);
    read_attribute(led, "delay_off", state->delay_off);
}

static int by_name(const void *a, const void *b) {
    return strcmp(((const LedState *)a)->name, ((const LedState *)b)->name);
}

size_t read_all_led_states(LedState states[MAX_LEDS]) {
    DIR *folder = opendir(LEDS_FOLDER);
    size_t count = 0;
    if (!expect(folder != NULL, "%s cannot be read", LEDS_FOLDER)) {
        return 0;
    }
    for (struct dirent *entry = readdir(folder); entry != NULL; entry = readdir(folder)) {
        /* LEDs past MAX_LEDS are left out without a failure. */
        if (entry->d_name[0] != '.' && count < MAX_LEDS) {
            read_led_state(entry->d_name, &states[count++]);
        }
    }
    closedir(folder);
    /* readdir promises no order. */
    qsort(states, count, sizeof *states, by_name);
    return count;
}

void expect_others_unchanged(const char *what, const LedState *before, size_t count,
                             const char *except) {
    LedState now[MAX_LEDS];
    const size_t now_count = read_all_led_states(now);
    for (size_t i = 0; i < count; ++i) {
        if (except != NULL && strcmp(before[i].name, except) == 0) {
            continue;
        }
        /* Matched by name, not position, because an LED that came or went shifts the others. One
           that is only in the new list is not reported. */
        const LedState *same = NULL;
        for (size_t j = 0; j < now_count && same == NULL; ++j) {
            if (strcmp(now[j].name, before[i].name) == 0) {
                same = &now[j];
            }
        }
        if (!expect(same != NULL, "%s: %s is gone", what, before[i].name)) {
            continue;
        }
        /* LedState holds only char arrays, so there is no padding to upset memcmp. */
        expect(memcmp(&before[i], same, sizeof *same) == 0,
               "%s: %s changed: brightness %s -> %s, trigger %s -> %s, delays %s/%s -> %s/%s", what,
               before[i].name, before[i].brightness, same->brightness, before[i].trigger,
               same->trigger, before[i].delay_on, before[i].delay_off, same->delay_on,
               same->delay_off);
    }
}

void expect_led(const char *what, const char *led, const char *brightness, const char *trigger,
                const char *delay_on, const char *delay_off) {
    LedState state;
    read_led_state(led, &state);
    char label[160];
    snprintf(label, sizeof label, "%s: %s brightness", what, led);
    expect_text(label, state.brightness, brightness);
    snprintf(label, sizeof label, "%s: %s trigger", what, led);
    expect_text(label, state.trigger, trigger);
    snprintf(label, sizeof label, "%s: %s delay_on", what, led);
    expect_text(label, state.delay_on, delay_on);
    snprintf(label, sizeof label, "%s: %s delay_off", what, led);
    expect_text(label, state.delay_off, delay_off);
}

void expect_fading(const char *what, const char *led, const char *pattern) {
    /* The delay files belong to the timer trigger, so under pattern they must be absent. */
    expect_led(what, led, "(fading)", "pattern", "(missing)", "(missing)");
    char label[160];
    char value[LED_VALUE_SIZE];
    snprintf(label, sizeof label, "%s: %s pattern", what, led);
    read_attribute(led, "pattern", value);
    expect_text(label, value, pattern);
    snprintf(label, sizeof label, "%s: %s repeat", what, led);
    read_attribute(led, "repeat", value);
    expect_text(label, value, "-1");
}
