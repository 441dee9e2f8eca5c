/* A program of its own that calls the library, for what only a new process
 * shows: the light service reads its folder once per process, and a process
 * that runs setuid or with file capabilities reads the environment under
 * the loader's secure mode. Each argument is one step, done in order:
 *
 *   list     prints get_light_info's status, then one name per line
 *   off ID   prints turn_off_light(ID)'s status
 *   cd DIR   changes the working directory
 *
 * The loader of a setuid program takes no $ORIGIN run path, so the library
 * is loaded by its absolute path, after the stand-ins whose names it needs. */
#include <dlfcn.h>
#include <inttypes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>

#include "light_ffi.h"

static int32_t print_names(void *context_a, void *context_b, const OrvLightInfoOfC *records,
                           uint64_t records_size) {
    (void)context_a;
    (void)context_b;
    for (uint64_t i = 0; i < records_size / sizeof *records; ++i) {
        printf("%.16s\n", records[i].name);
    }
    return 0;
}

/* The library, with the stand-ins it needs loaded first; or NULL. */
static void *load_library(void) {
    static const char *const libraries[] = {NIVLO_LIBRARY, LIGHT_SERVICE_LIBRARY,
                                            LIGHT_FFI_LIBRARY};
    void *library = NULL;
    for (size_t i = 0; i < sizeof libraries / sizeof *libraries; ++i) {
        library = dlopen(libraries[i], RTLD_NOW | RTLD_GLOBAL);
        if (library == NULL) {
            fprintf(stderr, "%s\n", dlerror());
            return NULL;
        }
    }
    return library;
}

int main(int argc, char **argv) {
    void *library = load_library();
    void *list = library == NULL ? NULL : dlsym(library, "get_light_info");
    void *off = library == NULL ? NULL : dlsym(library, "turn_off_light");
    if (list == NULL || off == NULL) {
        return 2;
    }
    int32_t (*get_info)(AllocCMemCallback, void *, void *) = NULL;
    int32_t (*turn_off)(uint32_t) = NULL;
    memcpy(&get_info, &list, sizeof list);
    memcpy(&turn_off, &off, sizeof off);
    for (int i = 1; i < argc; ++i) {
        if (strcmp(argv[i], "list") == 0) {
            printf("%" PRId32 "\n", get_info(print_names, NULL, NULL));
        } else if (strcmp(argv[i], "off") == 0 && i + 1 < argc) {
            printf("%" PRId32 "\n", turn_off((uint32_t)strtoul(argv[++i], NULL, 10)));
        } else if (strcmp(argv[i], "cd") == 0 && i + 1 < argc) {
            if (chdir(argv[++i]) != 0) {
                perror(argv[i]);
                return 2;
            }
        } else {
            fprintf(stderr, "unknown step %s\n", argv[i]);
            return 2;
        }
    }
    return 0;
}
