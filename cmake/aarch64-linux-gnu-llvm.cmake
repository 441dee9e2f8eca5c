# Cross-builds for 64-bit Arm Linux with LLVM's toolchain: clang and lld, with
# libc++, libc++abi, LLVM libunwind and compiler-rt for arm64 from the folder
# that cmake/fetch_aarch64_llvm_runtime.sh lays out. Only the C library and its
# start files come from Debian's GNU cross toolchain, whose sysroot and
# emulator settings this takes over. What it builds runs under QEMU's user-mode
# emulation, with the runtime's folder on the emulated loader's path.
include("${CMAKE_CURRENT_LIST_DIR}/aarch64-linux-gnu.cmake")

set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)
set(CMAKE_C_COMPILER_TARGET aarch64-linux-gnu)
set(CMAKE_CXX_COMPILER_TARGET aarch64-linux-gnu)

get_filename_component(llvm_runtime
    "${CMAKE_CURRENT_LIST_DIR}/../build/aarch64-llvm-runtime/usr/lib/llvm-14" ABSOLUTE)
set(llvm_resources "${llvm_runtime}/lib/clang/14.0.6")
if(NOT EXISTS "${llvm_runtime}/lib/libc++.so.1" OR
   NOT EXISTS "${llvm_resources}/lib/linux/libclang_rt.builtins-aarch64.a")
    message(FATAL_ERROR "No LLVM runtime for arm64 in ${llvm_runtime}: "
        "run cmake/fetch_aarch64_llvm_runtime.sh first")
endif()

# The arm64 headers of libc++, in place of the machine's own. CMake hands the
# compile flags to the link too, where -nostdinc++ has nothing to do. The link
# takes compiler-rt from the folder, which stands in for clang's own resource
# directory there; clang's headers still come from its own.
set(CMAKE_CXX_FLAGS_INIT "-nostdinc++ -isystem ${llvm_runtime}/include/c++/v1")
set(llvm_link_flags "-fuse-ld=lld -stdlib=libc++ -rtlib=compiler-rt -unwindlib=libunwind")
string(APPEND llvm_link_flags " -resource-dir=${llvm_resources} -L${llvm_runtime}/lib")
string(APPEND llvm_link_flags " -Wno-unused-command-line-argument")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${llvm_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${llvm_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${llvm_link_flags}")

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L "${aarch64_sysroot}"
    -E "LD_LIBRARY_PATH=${llvm_runtime}/lib:${aarch64_library_path}")
