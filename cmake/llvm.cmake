# Builds with LLVM's toolchain for this machine: clang, lld, libc++ with
# libc++abi, LLVM libunwind as the unwinder that exceptions use, and
# compiler-rt's builtins, which clang requires beside libunwind.
set(CMAKE_C_COMPILER clang)
set(CMAKE_CXX_COMPILER clang++)

set(CMAKE_CXX_FLAGS_INIT "-stdlib=libc++")
set(llvm_link_flags "-fuse-ld=lld -stdlib=libc++ -rtlib=compiler-rt -unwindlib=libunwind")
set(CMAKE_EXE_LINKER_FLAGS_INIT "${llvm_link_flags}")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "${llvm_link_flags}")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "${llvm_link_flags}")
