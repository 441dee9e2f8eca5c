/*
 * Subscribes to the kernel's device events over netlink and picks out those about LEDs by walking
 * the strings of a message for three keys.
 */
#include "device_events.h"

#include <linux/netlink.h>
#include <string.h>
#include <sys/socket.h>
#include <unistd.h>

int device_events_open(void) {
    const int sock = socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_KOBJECT_UEVENT);
    struct sockaddr_nl address;
    memset(&address, 0, sizeof address);
    address.nl_family = AF_NETLINK;
    address.nl_groups = 1; /* the kernel's own events */
    if (sock >= 0 && bind(sock, (struct sockaddr *)&address, sizeof address) != 0) {
        close(sock);
        return -1;
    }
    return sock;
}

int is_led_event(const char *event, size_t length, const char **action, const char **devpath) {
    const char *subsystem = NULL;
    *action = NULL;
    *devpath = NULL;
    /* strlen needs each string, the last one too, to end with a zero byte within length. The
       leading "add@/devices/..." matches no key and is skipped; of a repeated key the last value
       stays. */
    for (const char *field = event; field < event + length; field += strlen(field) + 1) {
        if (strncmp(field, "ACTION=", 7) == 0) {
            *action = field + 7;
        } else if (strncmp(field, "SUBSYSTEM=", 10) == 0) {
            subsystem = field + 10;
        } else if (strncmp(field, "DEVPATH=", 8) == 0) {
            *devpath = field + 8;
        }
    }
    return *action != NULL && *devpath != NULL && subsystem != NULL &&
           strcmp(subsystem, "leds") == 0;
}
