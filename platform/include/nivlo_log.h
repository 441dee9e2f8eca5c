/*
 * The platform log service (libnivlo.so), as far as light_ffi uses it.
 */
#ifndef NIVLO_LOG_H
#define NIVLO_LOG_H

#ifdef __cplusplus
extern "C" {
#else
#include <stdbool.h>
#endif

/* True when values in log lines are to be hidden. */
bool IsPrivateSwitchOn(void);

/* True when the platform is in debug mode, which lifts that hiding. */
bool IsDebugOn(void);

/*
 * Writes message, as plain text, as one line of the given type, level, domain
 * and tag. Neither pointer is kept after the call. The result carries nothing
 * a caller acts on.
 */
int NivloPrintNoDict(int type, int level, unsigned int domain, const char *tag,
                     const char *message);

#ifdef __cplusplus
}
#endif

#endif /* NIVLO_LOG_H */
