/*
 * Runs one command line, then lets closing standard output settle the exit status.
 */
#include "lightctl.h"

int main(int argc, char **argv) {
    return close_output(lightctl(argc, argv));
}
