# The Debian packages, made by CPack's DEB generator from the install rules:
#   light-ffi      the component "runtime", every install rule that names no
#                  other component: the library, the host light service and
#                  log service, lightctl, the udev rule and what else a
#                  machine needs to use them;
#   light-ffi-dev  the component "development": the headers, the C++ API's
#                  among them, the CMake package, light_ffi.pc and
#                  light_ffi_cxx.pc, at exactly the same version;
#   python3-light-ffi  the component "python": the Python binding, for every
#                  architecture, beside light-ffi of exactly the same version.
# The package presets set LIGHT_FFI_DEB_PACKAGES, and with it the prefix /usr,
# where GNUInstallDirs gives the multiarch library folder, and the stand-ins.
option(LIGHT_FFI_DEB_PACKAGES "Configure CPack for the Debian packages (the package presets)" OFF)
if(NOT LIGHT_FFI_DEB_PACKAGES)
    return()
endif()

if(NOT CMAKE_INSTALL_PREFIX STREQUAL "/usr" OR NOT LIGHT_FFI_INSTALL_HOST_SERVICES)
    message(FATAL_ERROR "The Debian packages need CMAKE_INSTALL_PREFIX=/usr and "
        "LIGHT_FFI_INSTALL_HOST_SERVICES=ON, as the package presets set them")
endif()

# Debian's multiarch library folder, which GNUInstallDirs gives a native build
# under /usr and a cross build must be given.
if(NOT CMAKE_INSTALL_LIBDIR STREQUAL "lib/${CMAKE_LIBRARY_ARCHITECTURE}")
    message(FATAL_ERROR "The Debian packages need CMAKE_INSTALL_LIBDIR="
        "lib/${CMAKE_LIBRARY_ARCHITECTURE}, not ${CMAKE_INSTALL_LIBDIR}")
endif()

# The Python binding, where Debian's python3 finds the modules of packages.
set(python_binding "${PROJECT_SOURCE_DIR}/bindings/python")
install(DIRECTORY "${python_binding}/light_ffi"
    DESTINATION lib/python3/dist-packages COMPONENT python
    FILES_MATCHING PATTERN "*.py" PATTERN "py.typed" PATTERN "__pycache__" EXCLUDE)

# Beside it its dist-info, as pip's install leaves one, so that
# importlib.metadata knows the package: the name, summary and Python that
# pyproject.toml gives, and the version, which pyproject.toml takes from the
# module's __version__, and which must be the project's.
file(STRINGS "${python_binding}/light_ffi/__init__.py" python_version REGEX "^__version__ = ")
if(NOT python_version STREQUAL "__version__ = \"${PROJECT_VERSION}\"")
    message(FATAL_ERROR "bindings/python/light_ffi/__init__.py has '${python_version}', "
        "not the version ${PROJECT_VERSION}")
endif()
foreach(field description requires-python)
    file(STRINGS "${python_binding}/pyproject.toml" value REGEX "^${field} = \"")
    string(REGEX REPLACE "^${field} = \"(.*)\"$" "\\1" "python_${field}" "${value}")
endforeach()
set(python_dist_info "${CMAKE_CURRENT_BINARY_DIR}/light_ffi-${PROJECT_VERSION}.dist-info")
file(CONFIGURE OUTPUT "${python_dist_info}/METADATA" CONTENT "Metadata-Version: 2.1
Name: light_ffi
Version: ${PROJECT_VERSION}
Summary: ${python_description}
Requires-Python: ${python_requires-python}
")
file(CONFIGURE OUTPUT "${python_dist_info}/top_level.txt" CONTENT "light_ffi\n")
install(DIRECTORY "${python_dist_info}" DESTINATION lib/python3/dist-packages COMPONENT python)

# A component that no package takes would be left out of every one unnoticed.
get_cmake_property(components COMPONENTS)
list(REMOVE_ITEM components runtime development python)
if(components)
    message(FATAL_ERROR "Install components in no Debian package: ${components}")
endif()

# The packages' own version is the project's, so the changelog that the
# packages carry must begin with it.
file(STRINGS "${PROJECT_SOURCE_DIR}/packaging/debian/changelog" changelog_top LIMIT_COUNT 1)
string(REPLACE "." "\\." version_pattern "${PROJECT_VERSION}")
if(NOT changelog_top MATCHES "^light-ffi \\(${version_pattern}\\) ")
    message(FATAL_ERROR "packaging/debian/changelog begins with '${changelog_top}', "
        "not with the version ${PROJECT_VERSION}")
endif()

# The architecture that the compiler builds for, which a cross build does not
# share with the machine that CPack asks by default.
execute_process(
    COMMAND dpkg-architecture --query DEB_HOST_ARCH --host-type "${CMAKE_LIBRARY_ARCHITECTURE}"
    OUTPUT_VARIABLE CPACK_DEBIAN_PACKAGE_ARCHITECTURE
    OUTPUT_STRIP_TRAILING_WHITESPACE
    COMMAND_ERROR_IS_FATAL ANY)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME light-ffi)
set(CPACK_PACKAGING_INSTALL_PREFIX "${CMAKE_INSTALL_PREFIX}")
set(CPACK_PACKAGE_CONTACT "light_ffi maintainers <maintainers@light-ffi.example>")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL runtime development python)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# Each package's summary is the first line of its description: CPack takes it
# so only while the summary it would give every package is its default.
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "${PROJECT_NAME} built using CMake")

set(CPACK_DEBIAN_RUNTIME_PACKAGE_NAME light-ffi)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SECTION libs)
set(CPACK_DEBIAN_RUNTIME_DESCRIPTION "C interface to the machine's lights, with lightctl
liblight_ffi.z.so lists a device's lights and switches them, through a
C interface made for other languages' FFIs. This package brings it with
a light service that drives the Linux LED class (/sys/class/leds) and a
log service that writes to standard error, the lightctl command, and a
udev rule that lets the members of the group leds switch the LEDs.")
# dpkg-shlibdeps reads the binaries' needs; the libraries of the package are
# found in it, and need nothing else. The maintainer scripts make the group
# with addgroup.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_SHLIBDEPS ON)
file(RELATIVE_PATH package_libdir / "${CMAKE_INSTALL_FULL_LIBDIR}")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS_PRIVATE_DIRS "${package_libdir}")
set(CPACK_DEBIAN_RUNTIME_PACKAGE_DEPENDS adduser)
# The light service loads libsystemd at run time, and only to ask logind for
# the active session's user where the LED refuses a write: a link would make
# it a dependency. Recommends, since on a machine with logind that is how the
# user at the seat switches an LED without root, and apt installs it by
# default; on Debian 12 apt itself depends on libsystemd0, so it is there
# already, and a machine without it loses that fallback alone.
set(CPACK_DEBIAN_RUNTIME_PACKAGE_RECOMMENDS libsystemd0)
set(CPACK_DEBIAN_RUNTIME_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/packaging/debian/postinst"
    "${PROJECT_SOURCE_DIR}/packaging/debian/postrm"
    "${PROJECT_SOURCE_DIR}/packaging/debian/triggers")
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)

set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_NAME light-ffi-dev)
set(CPACK_DEBIAN_DEVELOPMENT_PACKAGE_SECTION libdevel)
set(CPACK_DEBIAN_DEVELOPMENT_DESCRIPTION "C interface to the machine's lights - development files
The header light_ffi.h, the light service's and the log service's headers,
the CMake package (find_package(light_ffi)) and the pkg-config file
light_ffi.pc, for building programs with liblight_ffi.z.so; and its C++
API, the header-only light_ffi.hpp (C++17 and later), as the CMake target
light_ffi::cxx and the pkg-config file light_ffi_cxx.pc.")
set(CPACK_COMPONENT_DEVELOPMENT_DEPENDS runtime)
set(CPACK_DEBIAN_ENABLE_COMPONENT_DEPENDS ON)

# Pure Python, the same for every architecture; its maintainer scripts make
# and remove the modules' byte code, as those of Debian's Python packages do.
set(CPACK_DEBIAN_PYTHON_PACKAGE_NAME python3-light-ffi)
set(CPACK_DEBIAN_PYTHON_PACKAGE_SECTION python)
set(CPACK_DEBIAN_PYTHON_PACKAGE_ARCHITECTURE all)
set(CPACK_DEBIAN_PYTHON_DESCRIPTION "C interface to the machine's lights - Python binding
The module light_ffi lists the lights and switches them through
liblight_ffi.z.so, with the standard library's ctypes: lights(), turn_on(),
turn_on_multi() and turn_off(), and an exception for each failure status.")
set(CPACK_DEBIAN_PYTHON_PACKAGE_DEPENDS "python3:any")
set(CPACK_COMPONENT_PYTHON_DEPENDS runtime)
set(CPACK_DEBIAN_PYTHON_PACKAGE_CONTROL_EXTRA
    "${PROJECT_SOURCE_DIR}/packaging/debian/python3-light-ffi/postinst"
    "${PROJECT_SOURCE_DIR}/packaging/debian/python3-light-ffi/prerm")

# What Debian's packaging tools would add to the installed files: the
# changelog and the copyright in each package's documentation folder, and the
# manual pages compressed.
set(CPACK_LIGHT_FFI_DEBIAN_DIR "${PROJECT_SOURCE_DIR}/packaging/debian")
set(CPACK_LIGHT_FFI_PACKAGES "runtime=light-ffi" "development=light-ffi-dev"
    "python=python3-light-ffi")
set(CPACK_PRE_BUILD_SCRIPTS "${PROJECT_SOURCE_DIR}/cmake/DebianStaging.cmake")

include(CPack)
