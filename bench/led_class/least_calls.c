/* See least_calls.h. System calls, for an LED with no trigger active: the
 * folder opened, read (two getdents64, the second finding the end) and
 * closed; the LED's directory opened and locked; brightness opened for
 * writing and checked; max_brightness and trigger each opened, checked, read
 * and closed; multi_index failing to open; brightness emptied and written,
 * and the closes of brightness and of the directory, which ends the lock.
 * 21 in all, and 4 more to end an active trigger. */
#define _GNU_SOURCE
#include "least_calls.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <stddef.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

enum { kNoLight = 1, kFailed = 6, kNameBytes = 256 };

static uint32_t hash_more(uint32_t hash, const char *bytes, size_t size) {
    for (size_t i = 0; i < size; ++i) {
        hash ^= (unsigned char)bytes[i];
        hash *= 16777619U;
    }
    return hash;
}

static int is_colour(const char *field, size_t size) {
    return (size == 3 && memcmp(field, "red", 3) == 0) ||
           (size == 5 && memcmp(field, "green", 5) == 0) ||
           (size == 4 && memcmp(field, "blue", 4) == 0);
}

/* The last byte in name[0, end) that is ':', or -1. */
static ptrdiff_t last_colon(const char *name, ptrdiff_t end) {
    while (--end >= 0 && name[end] != ':') {
    }
    return end;
}

/* Whether name is a group's part, and then its group's id. */
static int group_id(const char *name, size_t size, uint32_t *id) {
    const ptrdiff_t last = last_colon(name, (ptrdiff_t)size);
    size_t start = 0;
    size_t end = size;
    if (last >= 0) {
        const ptrdiff_t before = last_colon(name, last);
        start = (size_t)(before + 1);
        end = (size_t)last;
        if (!is_colour(name + start, end - start)) {
            start = (size_t)last + 1;
            end = size;
        }
    }
    if (!is_colour(name + start, end - start)) {
        return 0;
    }
    uint32_t hash = hash_more(hash_more(2166136261U, name, start), "rgb", 3);
    *id = hash_more(hash, name + end, size - end);
    return 1;
}

/* The one entry of that id, where no group has it too. */
static int find(int folder, uint32_t id, char name[kNameBytes]) {
    char chunk[32 * 1024];
    int found = 0;
    int groups = 0;
    for (;;) {
        const long got = getdents64(folder, chunk, sizeof chunk);
        if (got < 0) {
            return kFailed;
        }
        if (got == 0) {
            break;
        }
        for (long at = 0; at < got;) {
            const struct dirent64 *entry = (const struct dirent64 *)(chunk + at);
            at += entry->d_reclen;
            const size_t size = strlen(entry->d_name);
            uint32_t group = 0;
            if (hash_more(2166136261U, entry->d_name, size) == id && size < kNameBytes) {
                memcpy(name, entry->d_name, size + 1);
                ++found;
            }
            if (group_id(entry->d_name, size, &group) && group == id) {
                ++groups;
            }
        }
    }
    return found == 1 && groups == 0 ? 0 : kNoLight;
}

static int open_regular(int directory, const char *attribute, int access) {
    const int fd = openat(directory, attribute, access | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    struct stat info;
    if (fd >= 0 && (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        close(fd);
        return -1;
    }
    return fd;
}

/* Reads the whole attribute into text, of size bytes, ended by a zero. */
static long read_attribute(int directory, const char *attribute, char *text, size_t size) {
    const int fd = open_regular(directory, attribute, O_RDONLY);
    if (fd < 0) {
        return -1;
    }
    const long got = read(fd, text, size - 1);
    close(fd);
    if (got >= 0) {
        text[got] = '\0';
    }
    return got;
}

/* Whether the trigger list shows a trigger other than none active. */
static int other_trigger_active(const char *list) {
    const char *active = strchr(list, '[');
    return active != NULL && strncmp(active, "[none]", 6) != 0;
}

static int write_text(int fd, const char *text) {
    const size_t size = strlen(text);
    return write(fd, text, size) == (long)size ? 0 : kFailed;
}

/* The reads that choose the writes, then the writes; brightness is open for
 * writing already, and checked. */
static int32_t plan_and_write(int directory, int brightness, uint32_t rgb) {
    char text[4096];
    if (read_attribute(directory, "max_brightness", text, sizeof text) <= 0) {
        return kNoLight;
    }
    char *end = NULL;
    const unsigned long max = strtoul(text, &end, 10);
    if (max == 0 || max > 0xFFFFFFFFUL || *end != '\n') {
        return kNoLight;
    }
    const long listed = read_attribute(directory, "trigger", text, sizeof text);
    if (listed < 0 ? errno != ENOENT : listed == (long)sizeof text - 1) {
        return kFailed; /* or a list longer than this floor reads */
    }
    const int multicolour = openat(directory, "multi_index", O_RDONLY | O_CLOEXEC);
    if (multicolour >= 0) {
        close(multicolour);
        return kNoLight; /* not a single-colour LED */
    }
    if (errno != ENOENT) {
        return kFailed;
    }
    if (listed > 0 && other_trigger_active(text)) {
        const int trigger = open_regular(directory, "trigger", O_WRONLY);
        if (trigger < 0) {
            return kFailed;
        }
        const int32_t status = write_text(trigger, "none");
        close(trigger);
        if (status != 0) {
            return status;
        }
    }
    uint32_t level = (rgb >> 16) & 0xFFU;
    level = ((rgb >> 8) & 0xFFU) > level ? (rgb >> 8) & 0xFFU : level;
    level = (rgb & 0xFFU) > level ? rgb & 0xFFU : level;
    char value[24];
    snprintf(value, sizeof value, "%lu", ((unsigned long)level * max + 254) / 255);
    /* Emptied first, as the library's writes empty every attribute, for the
     * fake folder's file to end as the library leaves it (sysfs ignores it). */
    return ftruncate(brightness, 0) == 0 ? write_text(brightness, value) : kFailed;
}

static int32_t switch_locked(int directory, uint32_t rgb) {
    const int brightness = open_regular(directory, "brightness", O_WRONLY);
    if (brightness < 0) {
        return kNoLight;
    }
    const int32_t status = plan_and_write(directory, brightness, rgb);
    close(brightness);
    return status;
}

int32_t least_calls_turn_on(const char *folder_path, uint32_t id, uint32_t rgb) {
    const int folder = open(folder_path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder < 0) {
        return kFailed;
    }
    char name[kNameBytes];
    const int found = find(folder, id, name);
    const int directory =
        found == 0 ? openat(folder, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC) : -1;
    close(folder);
    if (directory < 0) {
        return found == 0 ? kFailed : found;
    }
    flock(directory, LOCK_EX);
    const int32_t status = switch_locked(directory, rgb);
    close(directory);
    return status;
}
