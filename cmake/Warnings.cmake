# The warnings every target of the project is built with. Presets turn them
# into errors through CMAKE_COMPILE_WARNING_AS_ERROR.
function(light_ffi_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic)
endfunction()
