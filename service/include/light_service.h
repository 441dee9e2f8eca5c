/*
 * The light service's C types: what a C caller needs to build the values that
 * light_ffi passes to the service untouched (a colour value, an effect record)
 * and to read the service's statuses and light words.
 */
#ifndef LIGHT_SERVICE_H
#define LIGHT_SERVICE_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * A colour: 0x00RRGGBB, red in bits 16-23, green in bits 8-15, blue in bits
 * 0-7. The top byte is reserved and must be 0.
 */
struct LightColorValue {
    uint32_t rgb;
};
typedef struct LightColorValue LightColorValue;

#define LIGHT_COLOR_RESERVED_BITS 0xFF000000U

/* How a light shows its colour. */
enum {
    LIGHT_EFFECT_STEADY = 0, /* on until switched off */
    LIGHT_EFFECT_BLINK = 1,  /* on for on_ms, off for off_ms, repeated; both above 0 */
    LIGHT_EFFECT_BREATHE = 2 /* up from dark to the colour over on_ms, back down over off_ms,
                                repeated; both above 0 */
};

/* The effect record that turn_on reads. */
typedef struct LightEffect {
    LightColorValue color;
    uint32_t mode;   /* LIGHT_EFFECT_STEADY, LIGHT_EFFECT_BLINK or LIGHT_EFFECT_BREATHE */
    uint32_t on_ms;  /* blink and breathe only */
    uint32_t off_ms; /* blink and breathe only */
} LightEffect;

/* The service's statuses. */
enum {
    LIGHT_SERVICE_OK = 0,
    LIGHT_SERVICE_NO_SUCH_LIGHT = 1,     /* the light id names no light */
    LIGHT_SERVICE_BAD_EFFECT = 2,        /* null effect record, unknown mode, blink without times */
    LIGHT_SERVICE_BAD_COLOR = 3,         /* reserved colour bits set, or no colour, or more colours
                                            than the light has zones */
    LIGHT_SERVICE_UNSUPPORTED = 4,       /* the light lacks the capability the call needs */
    LIGHT_SERVICE_PERMISSION_DENIED = 5, /* the light may not be read or switched by this user */
    LIGHT_SERVICE_IO_ERROR = 6           /* the light could not be read or switched */
};

/*
 * The three words of each light, in their order:
 * first  the light's id;
 * second its capabilities, LIGHT_CAP_* bits;
 * third  its number of colour zones, the most colours turn_on_multi takes.
 */
enum {
    LIGHT_CAP_COLOR = 1U << 0,   /* shows colours other than white */
    LIGHT_CAP_BLINK = 1U << 1,   /* takes LIGHT_EFFECT_BLINK */
    LIGHT_CAP_BREATHE = 1U << 2, /* takes LIGHT_EFFECT_BREATHE */
    LIGHT_CAP_NAME_CUT = 1U << 3 /* the light's name is longer than the record holds, which
                                    has its first 16 bytes: set by the LED class service,
                                    never by the simulated device, whose words stay as
                                    they are */
};

#ifdef __cplusplus
}
#endif

#endif /* LIGHT_SERVICE_H */
