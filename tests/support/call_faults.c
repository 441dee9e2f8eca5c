/* See call_faults.h. Every call takes the state's lock only to decide what to
 * do, and never holds it while the C library's function or a test's hook
 * runs, so a hook may make calls of its own and a call that the kernel holds
 * (the tests' fanotify events) holds no other thread up. */
#define _GNU_SOURCE
#include "support/call_faults.h"

#include <dlfcn.h>
#include <errno.h>
#include <fcntl.h>
#include <pthread.h>
#include <stdarg.h>
#include <stdbool.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>
#include <unistd.h>

/* Stands in for four C library calls and lets tests disturb them by path. Each wrapper first has
   the real functions looked up, then reads the settings to see whether its path matters; if so it
   finds the path, applies a matching fault, and passes the call on unless the fault refused it.
   The settings, the fault countdown and the log of writes are plain statics under one mutex,
   filled in by the call_faults_ functions. The counts of writes under way lie outside that mutex,
   in shared memory changed by atomic operations, because a mutex private to one process cannot
   order forked ones. */
typedef int open_function(const char *, int, ...);
typedef int openat_function(int, const char *, int, ...);
typedef ssize_t read_function(int, void *, size_t);
typedef ssize_t write_function(int, const void *, size_t);

static open_function *real_open;
static openat_function *real_openat;
static read_function *real_read;
static write_function *real_write;
/* The wrappers go through this before using a real_ pointer, so whichever thread calls first fills
   in all four and the others wait for it. */
static pthread_once_t found = PTHREAD_ONCE_INIT;

static void find_real_functions(void) {
    /* The C library's own, which come after these in the lookup order. Each
     * through a void pointer, as POSIX has dlsym hand functions over. */
    void *open = dlsym(RTLD_NEXT, "open");
    void *openat = dlsym(RTLD_NEXT, "openat");
    void *read = dlsym(RTLD_NEXT, "read");
    void *write = dlsym(RTLD_NEXT, "write");
    if (open == NULL || openat == NULL || read == NULL || write == NULL) {
        abort();
    }
    /* Copies the pointer's bytes, since ISO C defines no conversion from an object pointer to a
       function pointer. */
    memcpy(&real_open, &open, sizeof open);
    memcpy(&real_openat, &openat, sizeof openat);
    memcpy(&real_read, &read, sizeof read);
    memcpy(&real_write, &write, sizeof write);
}

enum { kPathSize = 4096 };

/* One recorded write. Both pointers are heap copies owned by the log and freed by forget_writes;
   bytes has a terminator after its size bytes, which size does not count. */
struct written {
    char *path;
    char *bytes;
    size_t size;
};

static pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
/* There is one fault at a time: setting another replaces it, whatever is left of its times. */
static struct {
    enum call_faults_call call;
    char suffix[kPathSize];
    int error;
    int times; /* left to fail; 0: no fault */
    void (*before)(void);
} fault;
static char cap_suffix[kPathSize];
static size_t cap_size;
static char record_prefix[kPathSize]; /* empty: not recording */
static struct written *writes;
static size_t writes_count;
static char slow_prefix[kPathSize]; /* empty: no write slowed */
static unsigned slow_ms;

/* The writes under way, by inode, in memory that processes forked later
 * share: a slot is claimed for an inode once and kept. */
enum { kSlots = 256 };
struct writes_under_way {
    size_t overlapping;
    struct {
        ino_t inode;
        unsigned writers;
    } slots[kSlots];
};
/* Null until call_faults_slow_writes first runs; the mapping is then kept and reused. */
static struct writes_under_way *under_way;

/* An empty suffix matches nothing, which is how a cleared cap_suffix caps no read. For
   "/leds/ACT/brightness" (20 characters) and "brightness" (10), the comparison starts at offset
   10. */
static bool ends_with(const char *text, const char *suffix) {
    const size_t length = strlen(text);
    const size_t suffix_length = strlen(suffix);
    return suffix_length != 0 && length >= suffix_length &&
           strcmp(text + length - suffix_length, suffix) == 0;
}

static void copy_text(char *to, const char *text) {
    snprintf(to, kPathSize, "%s", text);
}

/* The path the descriptor leads to, or an empty one. */
static void descriptor_path(int fd, char *path) {
    char link[64];
    snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    /* readlink writes no terminator, so one byte is kept back for it. */
    const ssize_t length = readlink(link, path, kPathSize - 1);
    path[length < 0 ? 0 : length] = '\0';
}

/* Whether the call on path is to fail: then with which error, after which hook. */
static bool failing(enum call_faults_call call, const char *path, int *error,
                    void (**before)(void)) {
    pthread_mutex_lock(&lock);
    const bool fails = fault.times > 0 && fault.call == call && ends_with(path, fault.suffix);
    if (fails) {
        /* Tested and counted down under one lock, so two threads cannot both use up the last
           failure. With times 2, the first two matching calls fail and the third goes through. */
        --fault.times;
        *error = fault.error;
        *before = fault.before;
    }
    pthread_mutex_unlock(&lock);
    return fails;
}

/* Uses up nothing: it only tells the wrappers whether looking up a path is worth it. The decision
   itself is left to failing. */
static bool any_fault(enum call_faults_call call) {
    pthread_mutex_lock(&lock);
    const bool any = fault.times > 0 && fault.call == call;
    pthread_mutex_unlock(&lock);
    return any;
}

/* Runs the hook and fails the call: answers -1 with errno set; or, for
 * error 0, answers 0 for the call to go on. */
static int fail(int error, void (*before)(void)) {
    if (before != NULL) {
        before();
    }
    if (error == 0) {
        return 0;
    }
    /* Set after the hook has run, as the hook's own calls could change errno. */
    errno = error;
    return -1;
}

static int opened(int dirfd, const char *path, int flags, mode_t mode, bool at) {
    pthread_once(&found, find_real_functions);
    int error = 0;
    void (*before)(void) = NULL;
    /* A path relative to a directory's descriptor is matched as the whole
     * path, whichever directory the caller opens it from. */
    char whole[2 * kPathSize];
    /* Used for matching only; the real call below gets the caller's own dirfd and path. With a
       descriptor on /tmp/t/leds, the path ACT/brightness is matched as /tmp/t/leds/ACT/brightness. */
    snprintf(whole, sizeof whole, "%s", path);
    if (at && dirfd != AT_FDCWD && path[0] != '/' && any_fault(CALL_FAULTS_OPEN)) {
        char directory[kPathSize];
        descriptor_path(dirfd, directory);
        snprintf(whole, sizeof whole, "%s/%s", directory, path);
    }
    if (failing(CALL_FAULTS_OPEN, whole, &error, &before) && fail(error, before) != 0) {
        return -1;
    }
    return at ? real_openat(dirfd, path, flags, mode) : real_open(path, flags, mode);
}

/* A mode is passed only when the call may create a file, and reading an absent variadic argument
   is undefined. O_TMPFILE has several bits, O_DIRECTORY's among them, so all must be set: a plain
   O_DIRECTORY open does not count. */
static mode_t mode_argument(int flags, va_list arguments) {
    return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE
               ? (mode_t)va_arg(arguments, unsigned int)
               : 0;
}

int open(const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return opened(AT_FDCWD, path, flags, mode, false);
}

int openat(int dirfd, const char *path, int flags, ...) {
    va_list arguments;
    va_start(arguments, flags);
    const mode_t mode = mode_argument(flags, arguments);
    va_end(arguments);
    return opened(dirfd, path, flags, mode, true);
}

ssize_t read(int fd, void *buffer, size_t size) {
    pthread_once(&found, find_real_functions);
    pthread_mutex_lock(&lock);
    const bool capping = cap_suffix[0] != '\0';
    pthread_mutex_unlock(&lock);
    if (!capping && !any_fault(CALL_FAULTS_READ)) {
        return real_read(fd, buffer, size);
    }
    char path[kPathSize];
    descriptor_path(fd, path);
    int error = 0;
    void (*before)(void) = NULL;
    if (failing(CALL_FAULTS_READ, path, &error, &before) && fail(error, before) != 0) {
        return -1;
    }
    pthread_mutex_lock(&lock);
    /* Asking for less makes an ordinary short read: with a cap of 4096, a request for 10000 bytes
       gives at most 4096 and the file offset moves only that far, so the next read carries on from
       there. */
    if (ends_with(path, cap_suffix) && size > cap_size) {
        size = cap_size;
    }
    pthread_mutex_unlock(&lock);
    return real_read(fd, buffer, size);
}

static void record(const char *path, const void *bytes, size_t size) {
    pthread_mutex_lock(&lock);
    const size_t prefix_length = strlen(record_prefix);
    if (prefix_length != 0 && strncmp(path, record_prefix, prefix_length) == 0) {
        struct written *more = realloc(writes, (writes_count + 1) * sizeof *writes);
        /* The extra byte holds the terminator and keeps the request above zero for an empty write. */
        char *copy = malloc(size + 1);
        /* With the prefix /tmp/t/, a write to /tmp/t/ACT/brightness is logged as ACT/brightness. */
        char *path_copy = strdup(path + prefix_length);
        if (more == NULL || copy == NULL || path_copy == NULL) {
            abort();
        }
        memcpy(copy, bytes, size);
        copy[size] = '\0';
        writes = more;
        writes[writes_count++] = (struct written){path_copy, copy, size};
    }
    pthread_mutex_unlock(&lock);
}

/* The writers count of the file's slot, claimed for it if it has none. */
static unsigned *writers_of(int fd) {
    struct stat status;
    if (fstat(fd, &status) != 0) {
        abort();
    }
    for (size_t i = 0; i < kSlots; ++i) {
        ino_t expected = 0;
        ino_t *inode = &under_way->slots[i].inode;
        /* Claims the slot if its inode is still 0. If not, the exchange puts the slot's inode into
           expected, so the second test finds a slot claimed earlier for this file, even by another
           process at this moment. Any other inode moves the search on. */
        if (__atomic_compare_exchange_n(inode, &expected, status.st_ino, false, __ATOMIC_SEQ_CST,
                                        __ATOMIC_SEQ_CST) ||
            expected == status.st_ino) {
            return &under_way->slots[i].writers;
        }
    }
    /* All kSlots slots belong to other inodes. */
    abort();
}

/* The C library's write, taking ms more, and counted while it runs. */
static ssize_t slow_write(int fd, const void *bytes, size_t size, unsigned ms) {
    unsigned *writers = writers_of(fd);
    /* The fetch gives the count before this write: 0 means it is alone, anything else that it
       overlaps. Three writes at once on one file add 2 to overlapping. */
    if (__atomic_fetch_add(writers, 1, __ATOMIC_SEQ_CST) != 0) {
        __atomic_fetch_add(&under_way->overlapping, 1, __ATOMIC_SEQ_CST);
    }
    /* 1500 ms becomes 1 s and 500000000 ns, as tv_nsec must stay below a full second. */
    const struct timespec pause = {(time_t)(ms / 1000), (long)(ms % 1000) * 1000000L};
    nanosleep(&pause, NULL);
    const ssize_t wrote = real_write(fd, bytes, size);
    const int kept = errno;
    __atomic_fetch_sub(writers, 1, __ATOMIC_SEQ_CST);
    errno = kept;
    return wrote;
}

/* The path is looked up before the write, so the log names the file as it was then. A write
   refused by a fault is not logged, and a short one is logged only as far as it went. */
ssize_t write(int fd, const void *bytes, size_t size) {
    pthread_once(&found, find_real_functions);
    pthread_mutex_lock(&lock);
    const bool recording = record_prefix[0] != '\0';
    const bool slowing = slow_prefix[0] != '\0';
    pthread_mutex_unlock(&lock);
    if (!recording && !slowing && !any_fault(CALL_FAULTS_WRITE)) {
        return real_write(fd, bytes, size);
    }
    char path[kPathSize];
    descriptor_path(fd, path);
    int error = 0;
    void (*before)(void) = NULL;
    if (failing(CALL_FAULTS_WRITE, path, &error, &before) && fail(error, before) != 0) {
        return -1;
    }
    pthread_mutex_lock(&lock);
    /* An empty prefix matches every path here, and slow_ms outlives call_faults_clear, so the test
       of slowing below is what keeps unslowed writes at full speed. */
    const unsigned ms = strncmp(path, slow_prefix, strlen(slow_prefix)) == 0 ? slow_ms : 0;
    pthread_mutex_unlock(&lock);
    const ssize_t wrote =
        slowing && ms != 0 ? slow_write(fd, bytes, size, ms) : real_write(fd, bytes, size);
    if (wrote >= 0) {
        /* Logging allocates memory, which may change errno even though the write succeeded. */
        const int kept = errno;
        record(path, bytes, (size_t)wrote);
        errno = kept;
    }
    return wrote;
}

void call_faults_fail(enum call_faults_call call, const char *suffix, int error, int times,
                      void (*before)(void)) {
    pthread_mutex_lock(&lock);
    fault.call = call;
    copy_text(fault.suffix, suffix);
    fault.error = error;
    fault.times = times;
    fault.before = before;
    pthread_mutex_unlock(&lock);
}

void call_faults_cap_reads(const char *suffix, size_t size) {
    pthread_mutex_lock(&lock);
    copy_text(cap_suffix, suffix);
    cap_size = size;
    pthread_mutex_unlock(&lock);
}

/* The caller holds the lock; taking it here again would deadlock, as the mutex is not recursive. */
static void forget_writes(void) {
    for (size_t i = 0; i < writes_count; ++i) {
        free(writes[i].path);
        free(writes[i].bytes);
    }
    free(writes);
    writes = NULL;
    writes_count = 0;
}

/* An empty prefix drops the log and stops recording. */
void call_faults_record_writes(const char *prefix) {
    pthread_mutex_lock(&lock);
    forget_writes();
    copy_text(record_prefix, prefix);
    pthread_mutex_unlock(&lock);
}

size_t call_faults_writes(void) {
    pthread_mutex_lock(&lock);
    const size_t count = writes_count;
    pthread_mutex_unlock(&lock);
    return count;
}

/* i must be below call_faults_writes(), as it is not checked. The strings stay the log's own, so
   the caller must not free them. */
void call_faults_written(size_t i, const char **path, const char **bytes, size_t *size) {
    pthread_mutex_lock(&lock);
    *path = writes[i].path;
    *bytes = writes[i].bytes;
    *size = writes[i].size;
    pthread_mutex_unlock(&lock);
}

void call_faults_slow_writes(const char *prefix, unsigned ms) {
    if (under_way == NULL) {
        void *shared = mmap(NULL, sizeof *under_way, PROT_READ | PROT_WRITE,
                            MAP_SHARED | MAP_ANONYMOUS, -1, 0);
        if (shared == MAP_FAILED) {
            abort();
        }
        under_way = shared;
    }
    /* Also frees the claimed slots, so no slowed write may be under way in this process or a
       forked one: its later decrement would wrap a zeroed count round. */
    memset(under_way, 0, sizeof *under_way);
    pthread_mutex_lock(&lock);
    /* Set only once the mapping exists, since a slowed write goes straight to it. */
    copy_text(slow_prefix, prefix);
    slow_ms = ms;
    pthread_mutex_unlock(&lock);
}

size_t call_faults_overlapping_writes(void) {
    return under_way == NULL ? 0 : __atomic_load_n(&under_way->overlapping, __ATOMIC_SEQ_CST);
}

/* With times at 0 the fault's other fields no longer matter. The overlap count is left alone, so
   it can still be read afterwards. */
void call_faults_clear(void) {
    pthread_mutex_lock(&lock);
    fault.times = 0;
    slow_prefix[0] = '\0';
    cap_suffix[0] = '\0';
    record_prefix[0] = '\0';
    forget_writes();
    pthread_mutex_unlock(&lock);
}
