/* The C library's open, openat, read and write as the tests need them to
 * behave where the fake tree cannot: failing with a chosen errno (EINTR
 * above all, which a regular file never gives), serving reads a page at a
 * time as sysfs does, and recording every write call. Linked into the test
 * program ahead of the C library, these functions take the place of its own
 * for every library of the process, the light service's included; each call
 * passes on to the C library's unless a fault is set for it. Faults are set
 * and cleared by one thread, while no call runs; recording is safe from any
 * thread. */
#ifndef CALL_FAULTS_H
#define CALL_FAULTS_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

enum call_faults_call {
    CALL_FAULTS_OPEN, /* open and openat alike */
    CALL_FAULTS_READ,
    CALL_FAULTS_WRITE,
};

/* The next `times` calls of that kind on a path ending with suffix fail
 * with error and do nothing, each after before() has run, if given; with
 * error 0 each is made as usual once before() has run, for a test to change
 * the tree at that moment. The path is the one opened as the call names it,
 * or the one the descriptor read or written leads to. */
void call_faults_fail(enum call_faults_call call, const char *suffix, int error, int times,
                      void (*before)(void));

/* Each read of a file whose path ends with suffix gives at most size bytes. */
void call_faults_cap_reads(const char *suffix, size_t size);

/* Records every write call on a file whose path begins with prefix: the
 * path after the prefix and the bytes the call was given. Forgets what was
 * recorded before. */
void call_faults_record_writes(const char *prefix);

/* The number of write calls recorded, and the path and bytes of call i as
 * pointers valid until the next call of these functions. */
size_t call_faults_writes(void);
void call_faults_written(size_t i, const char **path, const char **bytes, size_t *size);

/* Makes every write call on a file whose path begins with prefix take ms
 * milliseconds more, as a USB device's LED answers, and counts the write
 * calls that began while another write call on the same file was under way:
 * in this process and in those forked from it after this call, which share
 * the count. Sets the count to 0. */
void call_faults_slow_writes(const char *prefix, unsigned ms);

/* That count since call_faults_slow_writes. */
size_t call_faults_overlapping_writes(void);

/* Clears every fault, cap and slowing, and stops recording. */
void call_faults_clear(void);

#ifdef __cplusplus
}
#endif

#endif
