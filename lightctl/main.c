#include <stdio.h>

#include "lightctl.h"

/* lightctl has checked and flushed what it wrote; closing standard output
 * may still report a write that the file system delayed. */
int main(int argc, char **argv) {
    int status = lightctl(argc, argv);
    if (fclose(stdout) != 0 && status == LIGHTCTL_OK) {
        perror("lightctl: cannot write standard output");
        status = LIGHTCTL_FAILURE_STATUS;
    }
    return status;
}
