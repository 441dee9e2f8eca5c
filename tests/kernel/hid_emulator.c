/*
 * A USB HID device emulated through the kernel's uhid, for the kernel test:
 * the kernel's own driver binds to it as to the real device, and every
 * request the driver makes of the device is appended to RECORD as a line.
 *
 * Usage: hid_emulator KIND RECORD
 *   KIND    blink1      a ThingM blink(1) of firmware 2, driven by hid-led:
 *                       two groups, led0 and led1, of a red, a green and a
 *                       blue LED
 *           dualsense   a DualSense, driven by hid-playstation: a
 *                       multicolour lightbar and five player LEDs
 *           dualshock4  a DualShock 4, driven by hid-sony: red, green, blue
 *                       and global, which blinks in hardware
 *   RECORD  the file the lines are appended to, one per request:
 *               NS EVENT ANSWER BYTES
 *           NS is CLOCK_MONOTONIC in nanoseconds when the request arrived;
 *           EVENT is "output" (an output report, which takes no answer) or
 *           "get-" or "set-" and the report type ("feature", "output",
 *           "input") for a request the driver waits on; ANSWER is "-" for
 *           output, else "ok", "error" or "none"; BYTES the report in hex,
 *           its number first (for a get, the number asked for alone). A
 *           request's line is written before it is answered, so it is there
 *           when the write that caused it returns.
 *
 * Signals: SIGUSR1, the next request is answered with EIO; SIGUSR2, the
 * next request is not answered (the kernel waits 5 s for it); SIGWINCH,
 * every request from then on is answered 8 ms late, as a slow USB device
 * answers, until the next SIGWINCH; SIGTERM, the device is destroyed and
 * the program ends with status 0.
 */
#include <errno.h>
#include <fcntl.h>
#include <linux/uhid.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/signalfd.h>
#include <time.h>
#include <unistd.h>

/* The device's answer to a GET_REPORT of one report number. */
typedef struct Reply {
    uint8_t number;
    uint16_t size;
    const uint8_t *bytes;
} Reply;

typedef struct Kind {
    const char *name; /* as KIND names it */
    const char *product;
    uint32_t vendor_id;
    uint32_t product_id;
    const uint8_t *descriptor;
    uint16_t descriptor_size;
    const Reply *replies;
    size_t reply_count;
} Kind;

/* One vendor feature report, ID 1, of 8 bytes. */
static const uint8_t blink1_descriptor[] = {0x06, 0xab, 0xff, 0x0a, 0x00, 0x20, 0xa1, 0x01, 0x15,
                                            0x00, 0x26, 0xff, 0x00, 0x75, 0x08, 0x85, 0x01, 0x95,
                                            0x08, 0x09, 0x00, 0xb2, 0x02, 0x01, 0xc0};
/* The version the driver asks for: firmware "2", two RGB groups. */
static const uint8_t blink1_version[] = {0x01, 0x76, 0x00, 0x32, 0x30, 0x00, 0x00, 0x00, 0x00};
static const Reply blink1_replies[] = {{0x01, sizeof blink1_version, blink1_version}};

/* Input 1 (63 bytes), output 2 (62), features 5 (40), 9 (19) and 0x20 (63). */
static const uint8_t dualsense_descriptor[] = {
    0x05, 0x01, 0x09, 0x05, 0xa1, 0x01, 0x15, 0x00, 0x26, 0xff, 0x00, 0x75, 0x08, 0x06, 0x00,
    0xff, 0x85, 0x01, 0x09, 0x20, 0x95, 0x3f, 0x81, 0x02, 0x85, 0x02, 0x09, 0x21, 0x95, 0x3e,
    0x91, 0x02, 0x85, 0x05, 0x09, 0x22, 0x95, 0x28, 0xb1, 0x02, 0x85, 0x09, 0x09, 0x23, 0x95,
    0x13, 0xb1, 0x02, 0x85, 0x20, 0x09, 0x24, 0x95, 0x3f, 0xb1, 0x02, 0xc0};
/* The pairing information: the MAC address 11:22:33:44:55:66. */
static const uint8_t dualsense_pairing[20] = {0x09, 0x66, 0x55, 0x44, 0x33, 0x22, 0x11};
/* The firmware information: build date and time, hardware and firmware
 * versions, and the version of the part the driver checks at 44. */
static const uint8_t dualsense_firmware[64] = {0x20, 'J',  'u',         'n',  ' ',         '1',
                                               '0',  ' ',  '2',         '0',  '2',         '1',
                                               '1',  '2',  ':',         '0',  '0',         ':',
                                               '0',  '0',  [24] = 0x17, 0x06, 0x00,        0x00,
                                               0x2a, 0x00, 0x10,        0x01, [44] = 0x24, 0x02};
/* The motion sensors' calibration, values the driver accepts. */
static const uint8_t dualsense_calibration[41] = {
    0x05, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x98, 0x21, 0x68, 0xde, 0x98,
    0x21, 0x68, 0xde, 0x98, 0x21, 0x68, 0xde, 0x1c, 0x02, 0x1c, 0x02, 0x00,
    0x20, 0x00, 0xe0, 0x00, 0x20, 0x00, 0xe0, 0x00, 0x20, 0x00, 0xe0};
static const Reply dualsense_replies[] = {
    {0x09, sizeof dualsense_pairing, dualsense_pairing},
    {0x20, sizeof dualsense_firmware, dualsense_firmware},
    {0x05, sizeof dualsense_calibration, dualsense_calibration}};

/* A gamepad's four axes as input 1, so that the driver's input mapping finds
 * a gamepad, then 59 vendor bytes of it; output 5 (31 bytes), features 2
 * (36), 0x81 (6) and 0xa3 (48). */
static const uint8_t dualshock4_descriptor[] = {
    0x05, 0x01, 0x09, 0x05, 0xa1, 0x01, 0x85, 0x01, 0x09, 0x30, 0x09, 0x31, 0x09, 0x32,
    0x09, 0x35, 0x15, 0x00, 0x26, 0xff, 0x00, 0x75, 0x08, 0x95, 0x04, 0x81, 0x02, 0x06,
    0x00, 0xff, 0x09, 0x20, 0x95, 0x3b, 0x81, 0x02, 0x85, 0x05, 0x09, 0x21, 0x95, 0x1f,
    0x91, 0x02, 0x85, 0x02, 0x09, 0x24, 0x95, 0x24, 0xb1, 0x02, 0x85, 0x81, 0x09, 0x25,
    0x95, 0x06, 0xb1, 0x02, 0x85, 0xa3, 0x09, 0x26, 0x95, 0x30, 0xb1, 0x02, 0xc0};
/* The same calibration as the DualSense's, in the DualShock 4's report. */
static const uint8_t dualshock4_calibration[37] = {
    0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x98, 0x21, 0x68, 0xde, 0x98, 0x21,
    0x68, 0xde, 0x98, 0x21, 0x68, 0xde, 0x1c, 0x02, 0x1c, 0x02, 0x00, 0x20, 0x00,
    0xe0, 0x00, 0x20, 0x00, 0xe0, 0x00, 0x20, 0x00, 0xe0, 0x00, 0x00};
/* The MAC address, little-endian. */
static const uint8_t dualshock4_mac[7] = {0x81, 0x16, 0x15, 0x14, 0x13, 0x12, 0x11};
/* Build date and time, hardware version 0x0100 and firmware version 0x0801,
 * little-endian. */
static const uint8_t
    dualshock4_version[49] = {0xa3, 'S', 'e', 'p', ' ',         '2',  '1',         ' ',
                              '2',  '0', '1', '8', [17] = '0',  '4',  ':',         '5',
                              '0',  ':', '5', '1', [35] = 0x00, 0x01, [41] = 0x01, 0x08};
static const Reply dualshock4_replies[] = {
    {0x02, sizeof dualshock4_calibration, dualshock4_calibration},
    {0x81, sizeof dualshock4_mac, dualshock4_mac},
    {0xa3, sizeof dualshock4_version, dualshock4_version}};

#define KIND(name, product, vendor_id, product_id, prefix)                                     \
    {                                                                                          \
        name, product, vendor_id, product_id, prefix##_descriptor, sizeof prefix##_descriptor, \
            prefix##_replies, sizeof prefix##_replies / sizeof prefix##_replies[0]             \
    }
static const Kind kinds[] = {
    KIND("blink1", "ThingM blink(1)", 0x27b8, 0x01ed, blink1),
    KIND("dualsense", "Sony DualSense Wireless Controller", 0x054c, 0x0ce6, dualsense),
    KIND("dualshock4", "Sony DualShock 4 Wireless Controller", 0x054c, 0x05c4, dualshock4),
};

/* The device as the program serves it. */
typedef struct Device {
    int uhid;
    int record;
    const Kind *kind;
} Device;

typedef enum Answer { ANSWER_OK, ANSWER_ERROR, ANSWER_NONE } Answer;
static const char *const answer_words[] = {"ok", "error", "none"};
static const char *const report_types[] = {"feature", "output", "input"};

static int write_event(int uhid, const struct uhid_event *event) {
    return write(uhid, event, sizeof *event) == (ssize_t)sizeof *event ? 0 : -1;
}

/* Appends one line to the record with a single write, so that a reader never
 * sees two lines mixed. */
static void record(int file, long long ns, const char *event, const char *answer,
                   const uint8_t *bytes, size_t size) {
    static char line[64 + 2 * UHID_DATA_MAX];
    int length = snprintf(line, sizeof line, "%lld %s %s ", ns, event, answer);
    for (size_t i = 0; i < size && i < UHID_DATA_MAX; ++i) {
        length += snprintf(line + length, sizeof line - (size_t)length, "%02x", bytes[i]);
    }
    line[length++] = '\n';
    if (write(file, line, (size_t)length) != length) {
        perror("hid_emulator: record");
    }
}

static long long now_ns(void) {
    struct timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return (long long)now.tv_sec * 1000000000LL + now.tv_nsec;
}

static const char *report_type(uint8_t type) {
    return type < sizeof report_types / sizeof report_types[0] ? report_types[type] : "unknown";
}

static void answer_get(const Device *device, const struct uhid_get_report_req *request,
                       Answer answer) {
    const Reply *reply = NULL;
    for (size_t i = 0; i < device->kind->reply_count; ++i) {
        if (device->kind->replies[i].number == request->rnum) {
            reply = &device->kind->replies[i];
        }
    }
    if (reply == NULL && answer == ANSWER_OK) {
        answer = ANSWER_ERROR; /* a report the device does not have */
    }
    char event[32];
    snprintf(event, sizeof event, "get-%s", report_type(request->rtype));
    record(device->record, now_ns(), event, answer_words[answer], &request->rnum, 1);
    if (answer == ANSWER_NONE) {
        return;
    }
    struct uhid_event out;
    memset(&out, 0, sizeof out);
    out.type = UHID_GET_REPORT_REPLY;
    out.u.get_report_reply.id = request->id;
    if (answer == ANSWER_ERROR) {
        out.u.get_report_reply.err = EIO;
    } else {
        out.u.get_report_reply.size = reply->size;
        memcpy(out.u.get_report_reply.data, reply->bytes, reply->size);
    }
    write_event(device->uhid, &out);
}

enum { LATE_MS = 8 };

static void answer_set(const Device *device, const struct uhid_set_report_req *request,
                       Answer answer, int late) {
    char event[32];
    snprintf(event, sizeof event, "set-%s", report_type(request->rtype));
    record(device->record, now_ns(), event, answer_words[answer], request->data,
           request->size < UHID_DATA_MAX ? request->size : UHID_DATA_MAX);
    if (answer == ANSWER_NONE) {
        return;
    }
    struct uhid_event out;
    memset(&out, 0, sizeof out);
    out.type = UHID_SET_REPORT_REPLY;
    out.u.set_report_reply.id = request->id;
    out.u.set_report_reply.err = answer == ANSWER_ERROR ? EIO : 0;
    if (late) {
        const struct timespec pause = {0, LATE_MS * 1000000L};
        nanosleep(&pause, NULL);
    }
    write_event(device->uhid, &out);
}

static int create(int uhid, const Kind *kind) {
    struct uhid_event event;
    memset(&event, 0, sizeof event);
    event.type = UHID_CREATE2;
    struct uhid_create2_req *create = &event.u.create2;
    snprintf((char *)create->name, sizeof create->name, "%s", kind->product);
    snprintf((char *)create->phys, sizeof create->phys, "hid_emulator/%s", kind->name);
    create->bus = BUS_USB;
    create->vendor = kind->vendor_id;
    create->product = kind->product_id;
    create->rd_size = kind->descriptor_size;
    memcpy(create->rd_data, kind->descriptor, kind->descriptor_size);
    return write_event(uhid, &event);
}

/* Answers the driver until SIGTERM; returns the exit status. */
static int serve(const Device *device, int signals) {
    const int uhid = device->uhid;
    Answer next = ANSWER_OK;
    int late = 0;
    for (;;) {
        struct pollfd ready[2] = {{signals, POLLIN, 0}, {uhid, POLLIN, 0}};
        if (poll(ready, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            perror("hid_emulator: poll");
            return 1;
        }
        /* A signal sent before a request is taken before it. */
        if (ready[0].revents & POLLIN) {
            struct signalfd_siginfo signal;
            if (read(signals, &signal, sizeof signal) != (ssize_t)sizeof signal) {
                continue;
            }
            if (signal.ssi_signo == SIGTERM) {
                struct uhid_event destroy;
                memset(&destroy, 0, sizeof destroy);
                destroy.type = UHID_DESTROY;
                return write_event(uhid, &destroy) == 0 ? 0 : 1;
            }
            if (signal.ssi_signo == SIGWINCH) {
                late = !late;
                continue;
            }
            next = signal.ssi_signo == SIGUSR1 ? ANSWER_ERROR : ANSWER_NONE;
            continue;
        }
        if (ready[1].revents & (POLLERR | POLLHUP)) {
            fprintf(stderr, "hid_emulator: /dev/uhid failed\n");
            return 1;
        }
        struct uhid_event event;
        if (read(uhid, &event, sizeof event) <= 0) {
            continue;
        }
        switch (event.type) {
            case UHID_OUTPUT:
                record(device->record, now_ns(), "output", "-", event.u.output.data,
                       event.u.output.size < UHID_DATA_MAX ? event.u.output.size : UHID_DATA_MAX);
                break;
            case UHID_GET_REPORT:
                answer_get(device, &event.u.get_report, next);
                next = ANSWER_OK;
                break;
            case UHID_SET_REPORT:
                answer_set(device, &event.u.set_report, next, late);
                next = ANSWER_OK;
                break;
            default: /* start, stop, open and close need nothing */
                break;
        }
    }
}

int main(int argc, char **argv) {
    Device device = {-1, -1, NULL};
    for (size_t i = 0; argc == 3 && i < sizeof kinds / sizeof kinds[0]; ++i) {
        if (strcmp(argv[1], kinds[i].name) == 0) {
            device.kind = &kinds[i];
        }
    }
    if (device.kind == NULL) {
        fprintf(stderr, "usage: hid_emulator blink1|dualsense|dualshock4 RECORD\n");
        return 2;
    }
    sigset_t handled;
    sigemptyset(&handled);
    sigaddset(&handled, SIGTERM);
    sigaddset(&handled, SIGUSR1);
    sigaddset(&handled, SIGUSR2);
    sigaddset(&handled, SIGWINCH);
    sigprocmask(SIG_BLOCK, &handled, NULL);
    const int signals = signalfd(-1, &handled, SFD_CLOEXEC);
    device.record = open(argv[2], O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    device.uhid = open("/dev/uhid", O_RDWR | O_CLOEXEC);
    if (signals < 0 || device.record < 0 || device.uhid < 0) {
        perror("hid_emulator");
        return 1;
    }
    if (create(device.uhid, device.kind) != 0) {
        perror("hid_emulator: UHID_CREATE2");
        return 1;
    }
    return serve(&device, signals);
}
