#include "lightctl.h"

int main(int argc, char **argv) {
    return lightctl(argc, argv);
}
