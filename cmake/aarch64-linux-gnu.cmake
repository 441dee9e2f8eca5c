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

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${aarch64_sysroot}")
