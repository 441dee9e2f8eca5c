# How the library's code is compiled, for the library and for code whose cost
# is measured beside it. Calls into other libraries go straight through the
# GOT, which is bound at load time and then read-only; the stack protector
# guards each function that has a buffer; optimised builds have the C runtime
# check copies of known size. A compiler or an environment may define
# _FORTIFY_SOURCE already, at another level (3 is a common default): it is
# undefined first, so that the level here holds and is not redefined.
function(light_ffi_library_flags target)
    target_compile_options(${target} PRIVATE -fno-plt -fstack-protector-strong
        "$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
endfunction()
