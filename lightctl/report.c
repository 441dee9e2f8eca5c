#include "report.h"

#include <inttypes.h>

#include "escape.h"
#include "light_ffi.h"
#include "light_service.h"

int usage_hint(void) {
    fprintf(stderr, "Try 'lightctl --help'.\n");
    return LIGHTCTL_USAGE;
}

int usage_error(const char *message, const char *argument) {
    fprintf(stderr, "lightctl: %s", message);
    if (argument != NULL) {
        fputs(": '", stderr);
        write_escaped(stderr, argument);
        fputc('\'', stderr);
    }
    fputc('\n', stderr);
    return usage_hint();
}

static const char *status_name(int32_t status) {
    switch (status) {
        case LIGHT_SERVICE_OK:
            return "ok";
        case LIGHT_SERVICE_NO_SUCH_LIGHT:
            return "no such light";
        case LIGHT_SERVICE_BAD_EFFECT:
            return "unusable effect";
        case LIGHT_SERVICE_BAD_COLOR:
            return "unusable colours";
        case LIGHT_SERVICE_UNSUPPORTED:
            return "not supported by this light";
        case LIGHT_SERVICE_PERMISSION_DENIED:
            return "permission denied";
        case LIGHT_SERVICE_IO_ERROR:
            return "input/output error";
        case LIGHT_FFI_INVALID_ARGUMENT:
            return "invalid argument";
        default:
            return "unknown status";
    }
}

/* Ends the line of a call with its status, and gives the exit status for it.
 * A refusal is followed by what can be done about it, on standard error: the
 * status line is flushed first, so that it comes first also where both
 * streams reach one pipe. */
static int report_status(FILE *stream, int32_t status, const char *remedy) {
    fprintf(stream, " -> %" PRId32 " (%s)\n", status, status_name(status));
    if (status == LIGHT_SERVICE_PERMISSION_DENIED) {
        fflush(stream);
        fputs(remedy, stderr);
    }
    return status == 0 ? LIGHTCTL_OK : LIGHTCTL_FAILURE_STATUS;
}

int report_listing(FILE *stream, int32_t status) {
    fputs("get_light_info", stream);
    return report_status(stream, status,
                         "lightctl: the LED folder may not be read by this user: list the "
                         "lights as root.\n");
}

int report_switch(const char *call, uint32_t light_id, int32_t status) {
    printf("%s(%" PRIu32 ")", call, light_id);
    return report_status(stdout, status,
                         "lightctl: only root may switch this LED, unless you are let in: join "
                         "the group leds\n"
                         "  that 70-light-service-leds.rules gives the LEDs, or, to switch a "
                         "single-colour LED\n"
                         "  on steady or off, use the active session on this seat "
                         "(lightctl(1)).\n");
}
