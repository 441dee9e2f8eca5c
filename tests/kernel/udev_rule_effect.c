#include "udev_rule_effect.h"

#include <linux/netlink.h>
#include <signal.h>
#include <stdio.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "expect.h"
#include "sysfs_leds.h"

static const char *const rule_attributes[] = {"brightness", "trigger", "multi_intensity",
                                              "delay_on", "delay_off"};

static void apply_rule_in(const char *led_directory) {
    for (size_t i = 0; i < sizeof rule_attributes / sizeof rule_attributes[0]; ++i) {
        char path[512];
        snprintf(path, sizeof path, "%s/%s", led_directory, rule_attributes[i]);
        struct stat info;
        if (stat(path, &info) == 0) {
            if (chown(path, (uid_t)-1, LEDS_GROUP) != 0 ||
                chmod(path, (info.st_mode & 07777) | S_IWGRP) != 0) {
                printf("FAIL: the rule's group cannot be given to %s\n", path);
                fflush(stdout);
            }
        }
    }
}

void apply_rule_to_led(const char *led) {
    char directory[256];
    snprintf(directory, sizeof directory, "%s/%s", LEDS_FOLDER, led);
    apply_rule_in(directory);
}

/* One event: "ACTION@DEVPATH" followed by KEY=VALUE strings, each ended by a
 * zero byte. */
static void handle_event(const char *event, size_t length) {
    const char *action = NULL;
    const char *subsystem = NULL;
    const char *devpath = NULL;
    for (const char *field = event; field < event + length; field += strlen(field) + 1) {
        if (strncmp(field, "ACTION=", 7) == 0) {
            action = field + 7;
        } else if (strncmp(field, "SUBSYSTEM=", 10) == 0) {
            subsystem = field + 10;
        } else if (strncmp(field, "DEVPATH=", 8) == 0) {
            devpath = field + 8;
        }
    }
    if (action != NULL && subsystem != NULL && devpath != NULL && strcmp(subsystem, "leds") == 0 &&
        (strcmp(action, "add") == 0 || strcmp(action, "change") == 0)) {
        /* udev acts a moment after the kernel sends the event, when the write
         * that caused it has long returned; the pause makes that moment
         * certain, where a listener woken at once might win the race. */
        const struct timespec udev_latency = {0, 20 * 1000 * 1000};
        nanosleep(&udev_latency, NULL);
        char directory[512];
        snprintf(directory, sizeof directory, "/sys%s", devpath);
        apply_rule_in(directory);
    }
}

pid_t udev_start(void) {
    const int sock = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    struct sockaddr_nl address;
    memset(&address, 0, sizeof address);
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; /* the kernel's own events */
    if (!expect(sock >= 0 && bind(sock, (struct sockaddr *)&address, sizeof address) == 0,
                "no socket for the kernel's device events")) {
        return -1;
    }
    fflush(stdout);
    const pid_t listener = fork();
    if (listener == 0) {
        char event[8192];
        for (;;) {
            const ssize_t length = recv(sock, event, sizeof event - 1, 0);
            if (length > 0) {
                event[length] = '\0';
                handle_event(event, (size_t)length);
            }
        }
    }
    close(sock);
    expect(listener > 0, "the device event listener cannot be started");
    return listener;
}

void udev_stop(pid_t listener) {
    if (listener > 0) {
        kill(listener, SIGKILL);
        waitpid(listener, NULL, 0);
    }
}
