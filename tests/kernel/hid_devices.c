/*
 * Runs emulated HID devices as child processes and collects the reports that the kernel's drivers
 * send them. Creating a device starts the emulator on a record file and waits for kernel events
 * until the kind's LEDs are there. From then on the emulator's record is parsed into a growing
 * array, but only when a caller takes a mark, asks for reports or waits for one. A mark is a
 * position in that array, so a test takes one, acts, and then looks at what came after it.
 * Destroying stops the emulator and waits for the LEDs to go.
 */
#include "hid_devices.h"

#include <errno.h>
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/inotify.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "device_events.h"
#include "expect.h"

extern char **environ;

/* How each kind's LEDs are named: a prefix, a number of the kind's digits
 * that depends on which device came first, ":" and one of the suffixes. */
typedef struct KindLeds {
    const char *emulator_kind;
    const char *prefix;
    const char *digits;
    const char *suffixes[HID_MAX_LEDS];
    size_t count;
} KindLeds;

/* Indexed by HidKind. The order of the suffixes decides which slot of the device's leds a name
   goes to, and count has to equal the number of suffixes, as the wait for the LEDs ends at it. */
static const KindLeds kinds[] = {
    [HID_BLINK1] = {"blink1",
                    "thingm",
                    "0123456789",
                    {"red:led0", "green:led0", "blue:led0", "red:led1", "green:led1", "blue:led1"},
                    6},
    [HID_DUALSENSE] = {"dualsense",
                       "input",
                       "0123456789",
                       {"rgb:indicator", "white:player-1", "white:player-2", "white:player-3",
                        "white:player-4", "white:player-5"},
                       6},
    [HID_DUALSHOCK4] = {"dualshock4",
                        "0003:054C:05C4.",
                        "0123456789ABCDEF",
                        {"red", "green", "blue", "global"},
                        4},
};

/* The waits are for the kernel and the emulator, which answer in
 * milliseconds; these bounds are for a device that never comes or goes. */
enum { LEDS_TIMEOUT_MS = 10000 };

/* Monotonic, so that setting the system's clock can't shorten or stretch a deadline. */
static long long now_ms(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000 + now.tv_nsec / 1000000;
}

/* The index of the kind's suffix that name has, or -1 when name is not one
 * of the kind's LEDs. */
static int led_index(const KindLeds *kind, const char *name) {
    const size_t prefix = strlen(kind->prefix);
    if (strncmp(name, kind->prefix, prefix) != 0) {
        return -1;
    }
    /* "thingm0:red:led0" has the prefix "thingm" and one digit, then a colon, and "red:led0" gives
       index 0. A name with no digits after the prefix is refused. */
    const size_t number = strspn(name + prefix, kind->digits);
    if (number == 0 || name[prefix + number] != ':') {
        return -1;
    }
    for (size_t i = 0; i < kind->count; ++i) {
        if (strcmp(name + prefix + number + 1, kind->suffixes[i]) == 0) {
            return (int)i;
        }
    }
    return -1;
}

/* Takes the next event of the socket, waiting up to the deadline: name is
 * then the LED it is about when it is one of action, or "" for any other.
 * Returns 0 when the deadline passed. */
static int next_led_event(int sock, const char *action, long long deadline, char *name,
                          size_t size) {
    name[0] = '\0';
    const long long left = deadline - now_ms();
    struct pollfd ready = {sock, POLLIN, 0};
    if (left <= 0 || poll(&ready, 1, (int)left) <= 0) {
        return 0;
    }
    char event[8192];
    const ssize_t length = recv(sock, event, sizeof event - 1, 0);
    /* A failed receive counts as an event about no LED, so the caller tries again until its
       deadline instead of giving up. */
    if (length <= 0) {
        return 1;
    }
    event[length] = '\0';
    const char *found_action = NULL;
    const char *devpath = NULL;
    if (is_led_event(event, (size_t)length, &found_action, &devpath) &&
        strcmp(found_action, action) == 0) {
        /* The last part of the device path is the LED's name. */
        snprintf(name, size, "%s", strrchr(devpath, '/') + 1);
    }
    return 1;
}

/* Waits for the action of every LED of the device: "add" fills its names,
 * "remove" checks them off. */
static int wait_for_leds(HidDevice *device, int sock, const char *action) {
    const KindLeds *kind = &kinds[device->kind];
    int seen[HID_MAX_LEDS] = {0};
    size_t count = 0;
    const long long deadline = now_ms() + LEDS_TIMEOUT_MS;
    char name[LED_NAME_SIZE];
    while (count < kind->count && next_led_event(sock, action, deadline, name, sizeof name)) {
        const int index = led_index(kind, name);
        /* The test for a negative index comes first because it guards the two array accesses after
           it. A repeated event isn't counted twice. For "remove", the full name must match too,
           since another device of the same kind has the same suffixes with a different number. */
        if (index < 0 || seen[index] ||
            (strcmp(action, "remove") == 0 && strcmp(device->leds[index], name) != 0)) {
            continue;
        }
        seen[index] = 1;
        ++count;
        snprintf(device->leds[index], sizeof device->leds[index], "%s", name);
    }
    return count == kind->count;
}

int hid_device_create(HidDevice *device, HidKind kind) {
    static int made = 0;
    memset(device, 0, sizeof *device);
    device->kind = kind;
    device->emulator = -1;
    snprintf(device->record, sizeof device->record, "/tmp/%s-%d.record", kinds[kind].emulator_kind,
             made++);
    /* A file left by an earlier process would make O_EXCL fail. The counter keeps the names apart
       within this one. */
    unlink(device->record);
    device->record_fd = open(device->record, O_RDONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    device->record_watch = inotify_init1(IN_CLOEXEC | IN_NONBLOCK);
    /* Opened before the emulator starts, so that the events of LEDs that appear at once are
       already queued when the wait begins. */
    const int sock = device_events_open();
    if (!expect(device->record_fd >= 0 && device->record_watch >= 0 && sock >= 0 &&
                    inotify_add_watch(device->record_watch, device->record, IN_MODIFY) >= 0,
                "no record or no device events for the %s: %s", kinds[kind].emulator_kind,
                strerror(errno))) {
        if (sock >= 0) {
            close(sock);
        }
        hid_device_destroy(device);
        return 0;
    }
    char *argv[] = {"hid_emulator", (char *)kinds[kind].emulator_kind, device->record, NULL};
    const int spawned =
        posix_spawn(&device->emulator, "/bin/hid_emulator", NULL, NULL, argv, environ) == 0;
    if (!spawned) {
        /* After a failed spawn the pid is unspecified, and hid_device_destroy must not signal it. */
        device->emulator = -1;
    }
    const int ready = spawned && wait_for_leds(device, sock, "add");
    close(sock);
    if (!expect(ready, "the %s's LEDs did not appear", kinds[kind].emulator_kind)) {
        hid_device_destroy(device);
        return 0;
    }
    /* Set only once all the LEDs are there: hid_device_destroy waits for their removal only if
       this isn't 0, so a device that failed to appear is torn down without that wait. */
    device->led_count = kinds[kind].count;
    return 1;
}

const char *hid_device_led(const HidDevice *device, const char *suffix) {
    for (size_t i = 0; i < device->led_count; ++i) {
        const size_t length = strlen(device->leds[i]);
        /* The length is checked first so that the index of the colon can't fall below 0. In
           "thingm0:red:led0", "red:led0" starts at 8 and the colon is at 7. A shorter suffix such
           as "led0" fits too, and gives the first such LED in the table's order. */
        if (length > strlen(suffix) && device->leds[i][length - strlen(suffix) - 1] == ':' &&
            strcmp(device->leds[i] + length - strlen(suffix), suffix) == 0) {
            return device->leds[i];
        }
    }
    expect(0, "the %s has no LED %s", kinds[device->kind].emulator_kind, suffix);
    return "";
}

/* One line of the record: "NS EVENT ANSWER HEX". */
static void add_report(HidDevice *device, const char *line) {
    HidReport report;
    memset(&report, 0, sizeof report);
    char hex[sizeof device->partial];
    /* The widths bound what is stored, so each must stay below its buffer's size; that of hex
       follows the size of partial. */
    if (!expect(
            sscanf(line, "%lld %15s %7s %8255s", &report.ns, report.event, report.answer, hex) == 4,
            "a record line of the %s is not read: %s", kinds[device->kind].emulator_kind, line)) {
        return;
    }
    /* Two digits make a byte: "0163" gives 01 and 63, and size 2. An odd last digit and bytes
       beyond HID_REPORT_SIZE are dropped. */
    for (size_t i = 0; hex[2 * i] != '\0' && hex[2 * i + 1] != '\0' && i < HID_REPORT_SIZE; ++i) {
        unsigned int byte = 0;
        sscanf(hex + 2 * i, "%2x", &byte);
        report.bytes[report.size++] = (unsigned char)byte;
    }
    if (device->report_count == device->report_capacity) {
        const size_t capacity = device->report_capacity == 0 ? 256 : 2 * device->report_capacity;
        /* The array may move here, so pointers to reports handed out earlier hold only until the
           record is read again. If this fails, the device keeps its old array and only the new
           report is lost. */
        HidReport *grown = realloc(device->reports, capacity * sizeof *grown);
        if (!expect(grown != NULL, "no memory for the reports")) {
            return;
        }
        device->reports = grown;
        device->report_capacity = capacity;
    }
    device->reports[device->report_count++] = report;
}

/* Reads what the record gained since the last time, line by line. */
static void read_record(HidDevice *device) {
    for (;;) {
        /* One byte is kept back for the terminator that strchr needs. */
        const size_t room = sizeof device->partial - 1 - device->partial_length;
        const ssize_t got = read(device->record_fd, device->partial + device->partial_length, room);
        /* The end of the file is only the end for now: a later call reads on from the same offset. */
        if (got <= 0) {
            return;
        }
        device->partial_length += (size_t)got;
        device->partial[device->partial_length] = '\0';
        char *line = device->partial;
        for (char *end = strchr(line, '\n'); end != NULL; end = strchr(line, '\n')) {
            *end = '\0';
            add_report(device, line);
            line = end + 1;
        }
        /* The start of an unfinished line moves to the front, to be completed by the next read.
           After "A\nBC", the line "A" is added and "BC" stays, with a length of 2. */
        device->partial_length -= (size_t)(line - device->partial);
        memmove(device->partial, line, device->partial_length);
    }
}

/* Reads the record first, so that reports already written fall before the mark. With 3 reports so
   far the mark is 3, the index of the next one. */
size_t hid_device_mark(HidDevice *device) {
    read_record(device);
    return device->report_count;
}

size_t hid_device_reports(HidDevice *device, size_t mark, const HidReport **reports) {
    read_record(device);
    *reports = device->reports + mark;
    return mark < device->report_count ? device->report_count - mark : 0;
}

const HidReport *hid_device_wait(HidDevice *device, size_t mark, HidMatch match, void *context,
                                 int timeout_ms) {
    const long long deadline = now_ms() + timeout_ms;
    /* Kept across the rounds, so each report is offered to match only once. */
    size_t next = mark;
    for (;;) {
        read_record(device);
        for (; next < device->report_count; ++next) {
            if (match(&device->reports[next], context)) {
                return &device->reports[next];
            }
        }
        const long long left = deadline - now_ms();
        struct pollfd ready = {device->record_watch, POLLIN, 0};
        /* A poll that times out doesn't return yet: the loop reads the record once more, and gives
           up only if that brings no match. A write between the reading and the poll isn't missed,
           as its event is already queued on the watch. */
        if (left <= 0 || poll(&ready, 1, (int)left) < 0) {
            return NULL;
        }
        char events[4096];
        /* Empties the queue before the record is read again; otherwise old events would wake each
           later poll at once. The descriptor is non-blocking, which ends this loop. */
        while (read(device->record_watch, events, sizeof events) > 0) {
        }
    }
}

void hid_device_fail_next(const HidDevice *device) {
    /* The pid must be positive, as kill takes 0 and -1 for whole groups of processes. */
    expect(device->emulator > 0 && kill(device->emulator, SIGUSR1) == 0,
           "the %s's emulator cannot be signalled", kinds[device->kind].emulator_kind);
}

void hid_device_ignore_next(const HidDevice *device) {
    expect(device->emulator > 0 && kill(device->emulator, SIGUSR2) == 0,
           "the %s's emulator cannot be signalled", kinds[device->kind].emulator_kind);
}

void hid_device_toggle_late(const HidDevice *device) {
    expect(device->emulator > 0 && kill(device->emulator, SIGWINCH) == 0,
           "the %s's emulator cannot be signalled", kinds[device->kind].emulator_kind);
}

void hid_device_destroy(HidDevice *device) {
    const char *kind = kinds[device->kind].emulator_kind;
    if (device->emulator > 0) {
        /* Opened before the signal, or the removals could pass unseen. */
        const int sock = device->led_count > 0 ? device_events_open() : -1;
        kill(device->emulator, SIGTERM);
        if (device->led_count > 0) {
            expect(sock >= 0 && wait_for_leds(device, sock, "remove"), "the %s's LEDs did not go",
                   kind);
        }
        if (sock >= 0) {
            close(sock);
        }
        int status = 0;
        /* Reaps the child as well as checking that it exited with 0. */
        expect(waitpid(device->emulator, &status, 0) == device->emulator && WIFEXITED(status) &&
                   WEXITSTATUS(status) == 0,
               "the %s's emulator failed", kind);
    }
    if (device->record_fd >= 0) {
        close(device->record_fd);
    }
    if (device->record_watch >= 0) {
        close(device->record_watch);
    }
    free(device->reports);
    memset(device, 0, sizeof *device);
    /* After the memset these would be 0, which is a valid descriptor. With -1, destroying the
       device again closes and signals nothing. */
    device->emulator = device->record_fd = device->record_watch = -1;
}
