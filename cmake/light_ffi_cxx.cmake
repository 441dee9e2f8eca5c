# Part of the installed CMake package, included by light_ffiConfig.cmake: the
# target light_ffi::cxx, the C++ API of light_ffi.hpp, header-only, over
# light_ffi::light_ffi, whose include folder holds the header; for C++17 and
# later.
if(NOT TARGET light_ffi::cxx)
    add_library(light_ffi::cxx INTERFACE IMPORTED)
    set_target_properties(light_ffi::cxx PROPERTIES
        INTERFACE_LINK_LIBRARIES light_ffi::light_ffi
        INTERFACE_COMPILE_FEATURES cxx_std_17)
endif()
