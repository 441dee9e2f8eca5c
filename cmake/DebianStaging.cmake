# Run by CPack once every component is installed into its staging folder,
# before the packages are made: what Debian's packaging tools add to the
# installed files. Each package gets its copyright and its changelog in its
# documentation folder, and manual pages, wherever an install rule put them,
# are compressed as Debian's policy wants them, a page that only sources
# another made a link to it.
set(read_only OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

# gzip -9n: the highest compression, and neither the name nor the time of the
# file inside, so that the same sources make the same packages.
function(compress source destination)
    execute_process(COMMAND gzip -9nc "${source}" OUTPUT_FILE "${destination}"
        COMMAND_ERROR_IS_FATAL ANY)
    file(CHMOD "${destination}" PERMISSIONS ${read_only})
endfunction()

foreach(pair IN LISTS CPACK_LIGHT_FFI_PACKAGES)
    string(REPLACE "=" ";" pair "${pair}")
    list(GET pair 0 component)
    list(GET pair 1 package)
    set(root "${CPACK_TEMPORARY_DIRECTORY}/${component}${CPACK_PACKAGING_INSTALL_PREFIX}")

    set(doc "${root}/share/doc/${package}")
    file(MAKE_DIRECTORY "${doc}")
    file(COPY "${CPACK_LIGHT_FFI_DEBIAN_DIR}/copyright" DESTINATION "${doc}"
        FILE_PERMISSIONS ${read_only})
    compress("${CPACK_LIGHT_FFI_DEBIAN_DIR}/changelog" "${doc}/changelog.gz")

    # A page that only sources another of its section becomes a symbolic
    # link to that page, compressed, as dh_installman makes it.
    file(GLOB_RECURSE pages LIST_DIRECTORIES false "${root}/share/man/*")
    list(FILTER pages EXCLUDE REGEX "\\.gz$")
    foreach(page IN LISTS pages)
        file(READ "${page}" text)
        get_filename_component(section "${page}" DIRECTORY)
        get_filename_component(section "${section}" NAME)
        if(text MATCHES "^\\.so ${section}/([^/\n]+)\n$")
            file(REMOVE "${page}")
            file(CREATE_LINK "${CMAKE_MATCH_1}.gz" "${page}.gz" SYMBOLIC)
        else()
            compress("${page}" "${page}.gz")
            file(REMOVE "${page}")
        endif()
    endforeach()
endforeach()

# dpkg-shlibdeps, which CPack runs next on the binaries, looks for the
# libraries they need in the folders of the architecture it is given, this
# machine's unless told otherwise. A cross build's come from the target's
# packages installed beside this machine's own (libc6:arm64, for one).
set(ENV{DEB_HOST_ARCH} "${CPACK_DEBIAN_PACKAGE_ARCHITECTURE}")
