/*
 * light_ffi: a C interface to the device's lights.
 *
 * Four functions list the lights and switch one of them. Each converts its
 * arguments, makes exactly one call into the platform's light service and
 * returns that service's 32-bit status unchanged: 0 is success, anything else
 * is the service's own failure code. A failing call also writes one error line
 * to the platform log (tag "light_ffi"); its value is shown as "<private>" when
 * the platform's privacy switch is on and its debug mode is off.
 *
 * The library keeps no state, starts no threads, reads no configuration and
 * never hands memory to the caller to release. Every function may be called
 * from any thread, also concurrently; calls do not interact inside the library.
 *
 * The functions are built noexcept (and declared so to C++), so whatever
 * unwinds the stack into one of them ends the process through std::terminate
 * instead of returning: a C++ exception raised by the light service, the log
 * service or the callback; an exception of another language's runtime; the
 * calling thread cancelled, or ended by pthread_exit, inside a call, in the
 * callback or at a cancellation point inside the light or log service (where
 * the library is built with LLVM's C++ runtime over the GNU C library, a
 * cancellation ends the process by a crash instead: the C library unwinds it
 * with the GNU unwinder, whose frames that runtime cannot read). The
 * library running out of memory ends the process too. No status is returned
 * and no line is written. So a callback returns normally, and a caller that
 * cancels threads disables cancellation around each call
 * (pthread_setcancelstate). A callback must not leave by longjmp either: the
 * records and the light list would never be released, and C++ leaves a jump
 * past them undefined.
 *
 * Re-entrancy: the callback may call any of the four functions, get_light_info
 * included. A nested call behaves as one made alone, and the records the
 * callback was given stay valid until it returns.
 *
 * The functions are not async-signal-safe: they allocate memory and write to
 * the log, so a signal handler must not call them.
 *
 * The colour value (struct LightColorValue) and the effect record belong to
 * the light service and are declared in its own header, light_service.h; on
 * the device that is the platform's, and on a host the stand-in's, installed
 * beside this one with the stand-ins. A caller that builds colours or effects
 * includes it as well; this header needs nothing of it.
 *
 * Only the functions below are exported.
 */
/* C89 and later; C++ from C++11 on, which has noexcept and static_assert. */
#if defined(__cplusplus) && __cplusplus < 201103L
#error "light_ffi.h needs C++11 or later when included from C++"
#elif !defined(LIGHT_FFI_H)
#define LIGHT_FFI_H

#include <stddef.h>
#include <stdint.h>

/*
 * The version of the library this header declares, major.minor.patch, for a
 * binding that checks what it was compiled against. The major number changes
 * when the interface changes incompatibly.
 */
#define LIGHT_FFI_VERSION_MAJOR 1
#define LIGHT_FFI_VERSION_MINOR 0
#define LIGHT_FFI_VERSION_PATCH 0

#define LIGHT_FFI_API __attribute__((visibility("default")))

#ifdef __cplusplus
#define LIGHT_FFI_NOEXCEPT noexcept
extern "C" {
#else
#define LIGHT_FFI_NOEXCEPT
#endif

/*
 * The one status of the library's own: an argument was refused before the
 * light service was called. The light service's statuses and the callback's
 * result pass through unchanged, so a -22 from them looks the same: see
 * get_light_info.
 */
#define LIGHT_FFI_INVALID_ARGUMENT (-22)

/*
 * One colour value: 4 bytes, 4-byte aligned. Its layout belongs to the light
 * service, whose header light_service.h defines it (on the stand-in a
 * uint32_t 0x00RRGGBB); this library copies it bit for bit.
 */
struct LightColorValue;

/*
 * One light, as get_light_info hands it out: 28 bytes, alignment 4, no padding.
 *
 * name          offset 0:  the light's name as raw bytes, zero-filled after
 *                          its end. A name of 16 bytes fills the field and has
 *                          no terminating zero, so read at most 16 bytes. A
 *                          longer name is cut to its first 16 bytes. Zero
 *                          bytes inside the name are copied like any other.
 * first_value   offset 16: the light service's three words for this light,
 * second_value  offset 20: copied bit for bit in the service's order; their
 * third_value   offset 24: meaning is the service's.
 */
typedef struct OrvLightInfoOfC {
    char name[16];
    uint32_t first_value;
    uint32_t second_value;
    uint32_t third_value;
} OrvLightInfoOfC;

/*
 * The caller's callback that receives the light list.
 *
 * context_a, context_b: get_light_info's own arguments, passed through unread.
 * records: the first of records_size / 28 records, back to back in the light
 *          service's order. Never null and always 4-byte aligned, the
 *          alignment of the record, so that the records may be viewed as an
 *          array of them even when there are none: for an empty list it is
 *          the address 4, which holds nothing and must not be read.
 * records_size: the size of the records in bytes, not a count: 28 per light.
 *
 * The records belong to the library and are valid only until the callback
 * returns: a caller that keeps them copies records_size bytes into storage of
 * its own. Return 0 for success; any other value becomes get_light_info's
 * result unchanged.
 */
typedef int32_t (*AllocCMemCallback)(void *context_a, void *context_b,
                                     const OrvLightInfoOfC *records, uint64_t records_size);

/*
 * Lists the device's lights through alloc_c_mem.
 *
 * Asks the light service for its light list. On success calls alloc_c_mem
 * exactly once, on the calling thread and before returning, with the list as
 * OrvLightInfoOfC records (an empty list included); then releases the records.
 *
 * Returns 0 when the service and the callback both succeed; otherwise the
 * service's status, with the line "get_info failed, ret = <status>" logged and
 * alloc_c_mem not called; or the callback's non-zero result, with the line
 * "alloc_c_mem failed" logged. A null alloc_c_mem is refused before the
 * service is called: LIGHT_FFI_INVALID_ARGUMENT, with "alloc_c_mem failed".
 *
 * So a result of -22 is any of three: the refusal of a null alloc_c_mem, the
 * service's own status -22, or the callback's own result -22. A caller that
 * must tell them apart passes a callback and returns no -22 from it.
 */
LIGHT_FFI_API int32_t get_light_info(AllocCMemCallback alloc_c_mem, void *context_a,
                                     void *context_b) LIGHT_FFI_NOEXCEPT;

/*
 * Switches light light_id on with an effect.
 *
 * light_id: passed to the light service bit for bit, never interpreted.
 * effect: the caller's effect record, whose layout belongs to the light
 *         service (a LightEffect of light_service.h, 16 bytes on the
 *         stand-in); handed to it unread and untested, so the service decides
 *         what a null or unusable record means. Only borrowed for the call.
 *
 * Returns the service's status; a non-zero one is logged as
 * "turn_on_light failed, ret = <status>".
 */
LIGHT_FFI_API int32_t turn_on_light(uint32_t light_id, const void *effect) LIGHT_FFI_NOEXCEPT;

/*
 * Switches light light_id on with a list of colours.
 *
 * colors: color_count consecutive colour values, only read. The library hands
 *         the service a copy, so the array may be changed or freed as soon as
 *         the call returns. May be null when color_count is 0.
 * color_count: the number of values; 0 gives the service an empty list.
 *
 * Refused before anything is read, allocated or called, with the status
 * LIGHT_FFI_INVALID_ARGUMENT: a color_count of 2^61 or more (its size in bytes
 * would not fit a signed 64-bit value), and a null colors with a color_count
 * above 0.
 *
 * Returns the service's status, or the refusal; a non-zero one is logged as
 * "turn_on_multi_lights failed, ret = <status>".
 */
LIGHT_FFI_API int32_t turn_on_multi_lights(uint32_t light_id, const struct LightColorValue *colors,
                                           size_t color_count) LIGHT_FFI_NOEXCEPT;

/*
 * Switches light light_id off.
 *
 * Returns the service's status; a non-zero one is logged as
 * "turn_off_light failed, ret = <status>".
 */
LIGHT_FFI_API int32_t turn_off_light(uint32_t light_id) LIGHT_FFI_NOEXCEPT;

#ifdef __cplusplus
}
#endif

/*
 * The record layout is ABI: any change to it must fail to compile. Before C11
 * the check is an array type whose size turns negative, and the alignment is
 * left unchecked: C has no way to ask for it before _Alignof.
 */
#if defined(__cplusplus)
#define LIGHT_FFI_LAYOUT_CHECK(condition, name) static_assert(condition, #name)
#define LIGHT_FFI_ALIGNOF(type) alignof(type)
#elif defined(__STDC_VERSION__) && __STDC_VERSION__ >= 201112L
#define LIGHT_FFI_LAYOUT_CHECK(condition, name) _Static_assert(condition, #name)
#define LIGHT_FFI_ALIGNOF(type) _Alignof(type)
#else
#define LIGHT_FFI_LAYOUT_CHECK(condition, name) \
    typedef char light_ffi_layout_check_##name[(condition) ? 1 : -1]
#endif

LIGHT_FFI_LAYOUT_CHECK(sizeof(OrvLightInfoOfC) == 28, record_size);
LIGHT_FFI_LAYOUT_CHECK(offsetof(OrvLightInfoOfC, name) == 0, name_offset);
LIGHT_FFI_LAYOUT_CHECK(offsetof(OrvLightInfoOfC, first_value) == 16, first_value_offset);
LIGHT_FFI_LAYOUT_CHECK(offsetof(OrvLightInfoOfC, second_value) == 20, second_value_offset);
LIGHT_FFI_LAYOUT_CHECK(offsetof(OrvLightInfoOfC, third_value) == 24, third_value_offset);
#ifdef LIGHT_FFI_ALIGNOF
LIGHT_FFI_LAYOUT_CHECK(LIGHT_FFI_ALIGNOF(OrvLightInfoOfC) == 4, record_alignment);
#undef LIGHT_FFI_ALIGNOF
#endif

#undef LIGHT_FFI_LAYOUT_CHECK

#endif /* LIGHT_FFI_H */
