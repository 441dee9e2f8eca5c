# Cross-builds for 64-bit Arm Linux with Debian's GNU toolchain, and runs what
# it builds under QEMU's user-mode emulation, which loads the target's shared
# libraries from the same sysroot the compiler links against.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)

set(aarch64_sysroot /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH "${aarch64_sysroot}")
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# QEMU looks for each path under the sysroot first and then on the host. Once
# Debian's libc6:arm64 is installed beside the machine's own (the arm64
# packages' checks install it), the emulated loader, the sysroot's, finds that
# C library of another build through the host's ld.so.cache and its default
# folders, and a process mixing the two hangs in its first pthread_create.
# Then the variable puts the sysroot's libraries first; without it the
# programs run as a device runs them, setuid ones included, whose loader
# ignores the variable.
set(aarch64_library_path "${aarch64_sysroot}/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${aarch64_sysroot}")
if(EXISTS /lib/aarch64-linux-gnu/libc.so.6)
    list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E "LD_LIBRARY_PATH=${aarch64_library_path}")
endif()
