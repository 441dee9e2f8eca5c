# What `cmake --install` puts under the prefix, in the GNUInstallDirs places:
# the library, its header, a CMake package (light_ffi::light_ffi),
# light_ffi.pc, with the host services the C++ API (light_ffi.hpp,
# light_ffi::cxx, light_ffi_cxx.pc), and lightctl with its manual pages and completion
# (InstallLightctl.cmake). The file name liblight_ffi.z.so is also the SONAME,
# so the one file serves both the linker and the loader and there are no
# version links. What builds against the library is the component
# "development"; the rest, naming no component, is the runtime (see
# cmake/Packaging.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

# LIGHT_FFI_INSTALL_STAND_INS is the option's former name, still taken for
# this release: on a Linux machine the light service it installs is the one
# over the kernel's LEDs, no stand-in.
set(host_services_help
    "Also install the host light service and log service libraries, for machines without the platform's own")
if(DEFINED LIGHT_FFI_INSTALL_STAND_INS)
    message(DEPRECATION "LIGHT_FFI_INSTALL_STAND_INS is deprecated and will be removed: "
        "use LIGHT_FFI_INSTALL_HOST_SERVICES")
    set(LIGHT_FFI_INSTALL_HOST_SERVICES "${LIGHT_FFI_INSTALL_STAND_INS}"
        CACHE BOOL "${host_services_help}" FORCE)
    unset(LIGHT_FFI_INSTALL_STAND_INS CACHE)
endif()
option(LIGHT_FFI_INSTALL_HOST_SERVICES "${host_services_help}" OFF)

install(TARGETS light_ffi LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(FILES ffi/include/light_ffi.h DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
    COMPONENT development)

# The prefix is known only at install time, where --prefix may give another:
# the package files below are filled in twice, all but the prefix now, the
# prefix when installing.
set(prefix_at_install "@CMAKE_INSTALL_PREFIX@")
function(configure_at_install template file)
    configure_file("${template}" "${file}.in" @ONLY)
    install(CODE "configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/${file}.in\"
        \"${CMAKE_CURRENT_BINARY_DIR}/${file}\" @ONLY)" COMPONENT development)
endfunction()

# GNUInstallDirs takes an absolute library or include folder as well as one
# under the prefix. Each file below names the folders of an install as
# `base/folder` where the folder is under the prefix, and as the folder
# itself where it is absolute.
function(light_ffi_install_path variable base folder)
    if(IS_ABSOLUTE "${folder}")
        set(${variable} "${folder}" PARENT_SCOPE)
    else()
        set(${variable} "${base}/${folder}" PARENT_SCOPE)
    endif()
endfunction()

# The CMake package is written by hand rather than exported: an export would
# have to name the stand-ins the library was linked with, while a device has the
# platform's own libraries in their place. Installed under the prefix, it
# finds the prefix from its own place, so a prefix moved after the install is
# still right; in an absolute library folder, it names the prefix it was
# installed into.
set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/light_ffi")
if(IS_ABSOLUTE "${package_dir}")
    set(package_prefix "${prefix_at_install}")
else()
    file(RELATIVE_PATH package_to_prefix "/${package_dir}" "/")
    set(package_prefix "\${CMAKE_CURRENT_LIST_DIR}/${package_to_prefix}")
endif()
light_ffi_install_path(package_libdir "\${light_ffi_prefix}" "${CMAKE_INSTALL_LIBDIR}")
light_ffi_install_path(package_includedir "\${light_ffi_prefix}" "${CMAKE_INSTALL_INCLUDEDIR}")
configure_at_install(cmake/light_ffiConfig.cmake.in light_ffiConfig.cmake)
write_basic_package_version_file(light_ffiConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES
    "${CMAKE_CURRENT_BINARY_DIR}/light_ffiConfig.cmake"
    "${CMAKE_CURRENT_BINARY_DIR}/light_ffiConfigVersion.cmake"
    DESTINATION "${package_dir}" COMPONENT development)

# light_ffi.pc names its prefix outright, so that pkg-config can drop system
# directories from its flags.
light_ffi_install_path(pc_libdir "\${prefix}" "${CMAKE_INSTALL_LIBDIR}")
light_ffi_install_path(pc_includedir "\${prefix}" "${CMAKE_INSTALL_INCLUDEDIR}")
configure_at_install(cmake/light_ffi.pc.in light_ffi.pc)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/light_ffi.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT development)

if(LIGHT_FFI_INSTALL_HOST_SERVICES)
    install(TARGETS light_service nivlo LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    install(FILES
        service/include/light_service.h
        service/include/light_service.hpp
        platform/include/nivlo_log.h
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)
    # The C++ API includes the light service's header, so it comes with it,
    # and so does its part of the CMake package, which light_ffiConfig.cmake
    # includes where it is there.
    install(FILES bindings/cxx/include/light_ffi.hpp
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)
    install(FILES cmake/light_ffi_cxx.cmake DESTINATION "${package_dir}" COMPONENT development)
    configure_at_install(cmake/light_ffi_cxx.pc.in light_ffi_cxx.pc)
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/light_ffi_cxx.pc"
        DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT development)
    # The rule that lets the group "leds" switch the machine's LEDs through the
    # light service, where udev looks under the prefix.
    install(FILES service/led_class/70-light-service-leds.rules DESTINATION lib/udev/rules.d)
    # The kernel's LED triggers that blinking and breathing need, for
    # systemd-modules-load to load at boot where it looks under the prefix.
    install(FILES packaging/modules-load.d/light-ffi.conf DESTINATION lib/modules-load.d)
endif()

include(InstallLightctl)
