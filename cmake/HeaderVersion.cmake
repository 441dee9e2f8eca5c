# light_ffi.h states the library's version as macros, for the callers that
# compile against it, and the header is read as it is from the source tree by
# its own checks and the examples. So it is not generated: the project's
# version is its one source, and configuring stops when the header says another.
# An edit of the header configures again, so the check sees every change.
function(light_ffi_check_header_version header)
    set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS "${header}")
    file(READ "${header}" text)
    foreach(part MAJOR MINOR PATCH)
        if(NOT text MATCHES "\n#define LIGHT_FFI_VERSION_${part} ([0-9]+)\n")
            message(FATAL_ERROR "${header} does not define LIGHT_FFI_VERSION_${part}")
        endif()
        list(APPEND header_version "${CMAKE_MATCH_1}")
    endforeach()
    list(JOIN header_version "." header_version)
    if(NOT header_version VERSION_EQUAL PROJECT_VERSION)
        message(FATAL_ERROR "${header} gives the version ${header_version}, the project "
            "${PROJECT_VERSION}: change the two together")
    endif()
endfunction()
