# Cross-builds for 64-bit Arm Linux with LLVM's toolchain: clang and lld, with
# libc++, libc++abi and LLVM libunwind for arm64 from the folder that
# cmake/fetch_aarch64_llvm_runtime.sh lays out. The C library, the start files
# and the compiler's support library (libgcc, for which this machine's clang
# has no arm64 compiler-rt) come from Debian's GNU cross toolchain, whose
# sysroot and emulator settings this takes over. What it builds runs under
# QEMU's user-mode emulation, with the runtime's folder on the emulated
# loader's path.
include("${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake")

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)

get_filename_component(llvm_runtime
    "${CMAKE_CURRENT_LIST_DIR}/../build/aarch64-llvm-runtime/usr/lib/llvm-14" ABSOLUTE)
if(NOT EXISTS "${llvm_runtime}/lib/libc++.so.1")
    message(FATAL_ERROR "No LLVM C++ runtime for arm64 in ${llvm_runtime}: "
        "run cmake/fetch_aarch64_llvm_runtime.sh first")
endif()

# The arm64 headers of libc++, in place of the machine's own. CMake hands the
# compile flags to the link too, where -nostdinc++ has nothing to do. The
# linker script libc++.so names libunwind and libc++abi beside libc++.so.1,
# ahead of libgcc_s, so LLVM's unwinder is the one that serves.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${llvm_runtime}/include/c++/v1")
set(llvm_link_flags
    "-fuse-ld=lld -stdlib=libc++ -L${llvm_runtime}/lib -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${llvm_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${llvm_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${llvm_link_flags}")

list(APPEND CMAKE_CROSSCOMPILING_EMULATOR -E "LD_LIBRARY_PATH=${llvm_runtime}/lib")
