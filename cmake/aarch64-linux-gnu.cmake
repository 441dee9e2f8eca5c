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

# The emulated loader is the sysroot's, and so must be the C library it loads.
# QEMU looks for a path under the sysroot first and then on the host, where
# the loader's default folders and the host's ld.so.cache find an arm64 C
# library of another build once Debian's libc6:arm64 is installed beside the
# machine's own (as the arm64 packages' checks need), and a process that
# mixes the two hangs in its first pthread_create. The variable puts the
# sysroot's libraries first whatever else the host holds.
set(aarch64_library_path "${aarch64_sysroot}/lib")
set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${aarch64_sysroot}"
    -E "LD_LIBRARY_PATH=${aarch64_library_path}")
