#include "uinput_leds.h"

#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <linux/uinput.h>
#include <stdio.h>
#include <string.h>
#include <sys/ioctl.h>
#include <time.h>
#include <unistd.h>

#include "expect.h"
#include "sysfs_leds.h"

/* The entries of the folder that are whole LEDs: the kernel makes a new
 * LED's entry a moment before its attributes. */
static int led_count(void) {
    DIR *folder = opendir(LEDS_FOLDER);
    int count = 0;
    if (folder == NULL) {
        return -1;
    }
    for (struct dirent *entry = readdir(folder); entry != NULL; entry = readdir(folder)) {
        char path[512];
        snprintf(path, sizeof path, "%s/%s/max_brightness", LEDS_FOLDER, entry->d_name);
        count += entry->d_name[0] != '.' && access(path, F_OK) == 0;
    }
    closedir(folder);
    return count;
}

/* The kernel adds and removes the LED class devices a moment after the input
 * device; waits up to five seconds for the count of whole LEDs to reach
 * wanted. */
static int wait_for_led_count(int wanted) {
    const struct timespec pause = {0, 10 * 1000 * 1000};
    for (int i = 0; i < 500; ++i) {
        if (led_count() == wanted) {
            return 1;
        }
        nanosleep(&pause, NULL);
    }
    return 0;
}

int uinput_leds_create(void) {
    const int before = led_count();
    const int fd = open("/dev/uinput", O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (!expect(fd >= 0, "/dev/uinput cannot be opened: %s", strerror(errno))) {
        return -1;
    }
    struct uinput_setup setup;
    memset(&setup, 0, sizeof setup);
    setup.id.bustype = BUS_VIRTUAL;
    snprintf(setup.name, sizeof setup.name, "made-up keyboard");
    const int made = ioctl(fd, UI_SET_EVBIT, EV_LED) == 0 &&
                     ioctl(fd, UI_SET_LEDBIT, LED_CAPSL) == 0 &&
                     ioctl(fd, UI_SET_LEDBIT, LED_NUML) == 0 &&
                     ioctl(fd, UI_DEV_SETUP, &setup) == 0 && ioctl(fd, UI_DEV_CREATE) == 0;
    if (!expect(made, "the uinput device cannot be made: %s", strerror(errno))) {
        close(fd);
        return -1;
    }
    expect(wait_for_led_count(before + 2), "the uinput device's two LEDs did not appear");
    return fd;
}

void uinput_leds_destroy(int fd) {
    const int before = led_count();
    expect(ioctl(fd, UI_DEV_DESTROY) == 0, "UI_DEV_DESTROY failed: %s", strerror(errno));
    close(fd);
    expect(wait_for_led_count(before - 2), "the uinput device's two LEDs did not go");
}

int uinput_led_event(int fd, unsigned int led) {
    struct input_event event;
    int value = -1;
    while (read(fd, &event, sizeof event) == (ssize_t)sizeof event) {
        if (event.type == EV_LED && event.code == led) {
            value = event.value;
        }
    }
    return value;
}
