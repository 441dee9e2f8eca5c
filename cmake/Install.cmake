# What `cmake --install` puts under the prefix, in the GNUInstallDirs places:
# the library, its header, a CMake package (light_ffi::light_ffi),
# light_ffi.pc, and lightctl with its manual pages and completion
# (InstallLightctl.cmake). The file name liblight_ffi.z.so is also the SONAME,
# so the one file serves both the linker and the loader and there are no
# version links. What builds against the library is the component
# "development"; the rest, naming no component, is the runtime (see
# cmake/Packaging.cmake).
include(GNUInstallDirs)
include(CMakePackageConfigHelpers)

option(LIGHT_FFI_INSTALL_STAND_INS
    "Also install the light service and log service stand-ins, for hosts without the platform"
    OFF)

install(TARGETS light_ffi LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
install(FILES ffi/include/light_ffi.h DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}"
    COMPONENT development)

# The CMake package is written by hand rather than exported: an export would
# have to name the stand-ins the library was linked with, while a device has the
# platform's own libraries in their place. It finds the prefix from its own
# place, so a prefix given at install time or moved afterwards is still right.
set(package_dir "${CMAKE_INSTALL_LIBDIR}/cmake/light_ffi")
file(RELATIVE_PATH package_to_prefix "/${package_dir}" "/")
configure_file(cmake/light_ffiConfig.cmake.in light_ffiConfig.cmake @ONLY)
write_basic_package_version_file(light_ffiConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES
    "${CMAKE_CURRENT_BINARY_DIR}/light_ffiConfig.cmake"
    "${CMAKE_CURRENT_BINARY_DIR}/light_ffiConfigVersion.cmake"
    DESTINATION "${package_dir}" COMPONENT development)

# light_ffi.pc names its prefix outright, so that pkg-config can drop system
# directories from its flags. The prefix is known only at install time: the
# file is filled in twice, all but the prefix now, the prefix when installing.
set(prefix_at_install "@CMAKE_INSTALL_PREFIX@")
configure_file(cmake/light_ffi.pc.in light_ffi.pc.in @ONLY)
install(CODE "configure_file(\"${CMAKE_CURRENT_BINARY_DIR}/light_ffi.pc.in\"
    \"${CMAKE_CURRENT_BINARY_DIR}/light_ffi.pc\" @ONLY)" COMPONENT development)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/light_ffi.pc"
    DESTINATION "${CMAKE_INSTALL_LIBDIR}/pkgconfig" COMPONENT development)

if(LIGHT_FFI_INSTALL_STAND_INS)
    install(TARGETS light_service nivlo LIBRARY DESTINATION "${CMAKE_INSTALL_LIBDIR}")
    install(FILES
        service/include/light_service.h
        service/include/light_service.hpp
        platform/include/nivlo_log.h
        DESTINATION "${CMAKE_INSTALL_INCLUDEDIR}" COMPONENT development)
    # The rule that lets the group "leds" switch the machine's LEDs through the
    # light service, where udev looks under the prefix.
    install(FILES service/led_class/70-light-service-leds.rules DESTINATION lib/udev/rules.d)
endif()

include(InstallLightctl)
