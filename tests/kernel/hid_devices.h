/* USB HID devices emulated through uhid for the kernel test: each is a
 * hid_emulator process, to which the kernel's own driver binds, and whose
 * record of what the driver sent it this side reads.
 *
 *     HidDevice device;
 *     if (hid_device_create(&device, HID_BLINK1)) {
 *         const size_t mark = hid_device_mark(&device);
 *         ... switch hid_device_led(&device, "red:led0") ...
 *         const HidReport *report = hid_device_wait(&device, mark, match, &wanted, 2000);
 *         hid_device_destroy(&device);
 *     }
 *
 * Devices are created one after another: each finds its LEDs among those
 * that appear while it is created, by the pattern of their names. */
#ifndef HID_DEVICES_H
#define HID_DEVICES_H

#include <stddef.h>
#include <sys/types.h>

#include "sysfs_leds.h"

typedef enum HidKind {
    HID_BLINK1,     /* hid-led: thingmN:{red,green,blue}:{led0,led1} */
    HID_DUALSENSE,  /* hid-playstation: inputN:rgb:indicator, inputN:white:player-{1..5} */
    HID_DUALSHOCK4, /* hid-sony: 0003:054C:05C4.NNNN:{red,green,blue,global} */
} HidKind;

enum { HID_MAX_LEDS = 6, HID_REPORT_SIZE = 64 };

/* One request the driver made of the device, as the emulator recorded it. */
typedef struct HidReport {
    long long ns;                         /* CLOCK_MONOTONIC when it arrived, in nanoseconds */
    char event[16];                       /* "output", or "set-feature", "get-feature", ... */
    char answer[8];                       /* "-" for output, else "ok", "error" or "none" */
    size_t size;                          /* of bytes, at most HID_REPORT_SIZE of the report */
    unsigned char bytes[HID_REPORT_SIZE]; /* report number first */
} HidReport;

typedef struct HidDevice {
    HidKind kind;
    pid_t emulator;
    char record[64];                        /* the emulator's file, under /tmp */
    int record_fd;                          /* read as it grows */
    int record_watch;                       /* inotify, to wait for it to grow */
    char leds[HID_MAX_LEDS][LED_NAME_SIZE]; /* in the order of the kind's table */
    size_t led_count;
    HidReport *reports; /* every report so far, oldest first */
    size_t report_count;
    size_t report_capacity;
    char partial[2 * 4096 + 64]; /* a line not yet ended */
    size_t partial_length;
} HidDevice;

/* Starts the emulator for kind and waits until each of the LEDs its driver
 * makes is there; answers 1, or 0 when that failed (counted as a failure,
 * and nothing is left running). */
int hid_device_create(HidDevice *device, HidKind kind);

/* The device's LED whose name ends in ":" and suffix ("red:led0",
 * "rgb:indicator", "global"), or "" when it has none (counted). */
const char *hid_device_led(const HidDevice *device, const char *suffix);

/* The number of reports recorded so far: later reports come after it. */
size_t hid_device_mark(HidDevice *device);

/* The reports recorded since mark; *reports points at the first of them, and
 * stays valid until the next call on the device. */
size_t hid_device_reports(HidDevice *device, size_t mark, const HidReport **reports);

/* The first report since mark that match accepts, waiting for it up to
 * timeout_ms; NULL when none came. match sees each report once, in order,
 * and may keep what it needs in context. */
typedef int (*HidMatch)(const HidReport *report, void *context);
const HidReport *hid_device_wait(HidDevice *device, size_t mark, HidMatch match, void *context,
                                 int timeout_ms);

/* The next request the driver makes is answered with EIO (fail_next), or
 * not at all (ignore_next: the kernel gives up after 5 s). */
void hid_device_fail_next(const HidDevice *device);
void hid_device_ignore_next(const HidDevice *device);

/* From now on every request is answered 8 ms late, as a slow USB device
 * answers, or again at once: each call switches between the two. */
void hid_device_toggle_late(const HidDevice *device);

/* Destroys the device, as if it were unplugged, and waits until its LEDs
 * are gone. */
void hid_device_destroy(HidDevice *device);

#endif
