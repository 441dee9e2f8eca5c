#include "udev_rule_effect.h"

#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "device_events.h"
#include "expect.h"

/* The RUN command of the rule file, "$$" made "$" as udev reads it; empty
 * when the file holds none (counted as a failure). */
static void read_rule_command(const char *rule_file, char *command, size_t size) {
    command[0] = '\0';
    FILE *rules = fopen(rule_file, "re");
    char line[2048];
    while (rules != NULL && fgets(line, sizeof line, rules) != NULL) {
        const char *run = strstr(line, "RUN+=\"");
        const char *end = strrchr(line, '"');
        if (line[0] == '#' || run == NULL || end <= run + 6) {
            continue;
        }
        size_t length = 0;
        for (const char *c = run + 6; c < end && length + 1 < size; ++c) {
            command[length++] = *c;
            c += c[0] == '$' && c[1] == '$'; /* "$$" is one "$" */
        }
        command[length] = '\0';
        break;
    }
    if (rules != NULL) {
        fclose(rules);
    }
    expect(command[0] != '\0', "no RUN command in %s", rule_file);
}

/* Runs the rule's command for the device path, as udev does: %p replaced,
 * the path in the command's environment as DEVPATH, through the shell,
 * waiting for it to end. */
static void run_rule(const char *rule_file, const char *devpath) {
    char rule[2048];
    read_rule_command(rule_file, rule, sizeof rule);
    char command[4096];
    size_t length = 0;
    for (const char *c = rule; *c != '\0' && length + strlen(devpath) + 1 < sizeof command; ++c) {
        if (c[0] == '%' && c[1] == 'p') {
            memcpy(command + length, devpath, strlen(devpath));
            length += strlen(devpath);
            ++c;
        } else {
            command[length++] = *c;
        }
    }
    command[length] = '\0';
    fflush(stdout);
    const pid_t shell = fork();
    if (shell == 0) {
        setenv("DEVPATH", devpath, 1);
        execl("/bin/sh", "sh", "-c", command, (char *)NULL);
        _exit(127);
    }
    int status = 0;
    expect(shell > 0 && waitpid(shell, &status, 0) == shell && WIFEXITED(status) &&
               WEXITSTATUS(status) == 0,
           "the rule's command failed for %s", devpath);
}

/* udev names the LED by its device path, the directory below /sys that its
 * entry in /sys/class/leds leads to, as the kernel's events name it too. */
void apply_rule_to_led(const char *rule_file, const char *led) {
    char entry[256];
    snprintf(entry, sizeof entry, "/sys/class/leds/%s", led);
    char device[PATH_MAX];
    if (expect(realpath(entry, device) != NULL && strncmp(device, "/sys/", 5) == 0,
               "no device path for %s", led)) {
        run_rule(rule_file, device + strlen("/sys"));
    }
}

static void handle_event(const char *event, size_t length) {
    const char *action = NULL;
    const char *devpath = NULL;
    if (is_led_event(event, length, &action, &devpath) &&
        (strcmp(action, "add") == 0 || strcmp(action, "change") == 0)) {
        /* udev acts a moment after the kernel sends the event, when the write
         * that caused it has long returned; the pause makes that moment
         * certain, where a listener woken at once might win the race. */
        const struct timespec udev_latency = {0, 20 * 1000 * 1000};
        nanosleep(&udev_latency, NULL);
        run_rule(UDEV_RULE_FILE, devpath);
    }
}

pid_t udev_start(void) {
    const int sock = device_events_open();
    if (!expect(sock >= 0, "no socket for the kernel's device events")) {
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
