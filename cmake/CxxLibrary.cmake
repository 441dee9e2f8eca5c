# Which C++ standard library the compiler builds against, as its own headers
# tell: LIGHT_FFI_CXX_LIBRARY is libstdc++ or libc++. The ELF checks expect the
# library to need that one's runtime and no other.
#
# LIGHT_FFI_MACHINE_CXX_PACKAGES tells whether the machine's prebuilt C++
# packages (GoogleTest, Google Benchmark) can be linked in. They are built for
# the machine with its libstdc++, so a build for another target or with
# another C++ standard library cannot use them.
include(CheckCXXSourceCompiles)
check_cxx_source_compiles([[
#include <version>
#ifndef __GLIBCXX__
#error not libstdc++
#endif
int main() {}
]] LIGHT_FFI_WITH_LIBSTDCXX)
check_cxx_source_compiles([[
#include <version>
#ifndef _LIBCPP_VERSION
#error not libc++
#endif
int main() {}
]] LIGHT_FFI_WITH_LIBCXX)

if(LIGHT_FFI_WITH_LIBSTDCXX)
    set(LIGHT_FFI_CXX_LIBRARY libstdc++)
elseif(LIGHT_FFI_WITH_LIBCXX)
    set(LIGHT_FFI_CXX_LIBRARY libc++)
else()
    message(FATAL_ERROR "The C++ compiler builds against neither libstdc++ nor libc++")
endif()

if(CMAKE_CROSSCOMPILING OR NOT LIGHT_FFI_CXX_LIBRARY STREQUAL libstdc++)
    set(LIGHT_FFI_MACHINE_CXX_PACKAGES OFF)
else()
    set(LIGHT_FFI_MACHINE_CXX_PACKAGES ON)
endif()
