# lightctl, in every install, with its manual pages and its bash completion,
# in the GNUInstallDirs places of the prefix. The library's manual page comes
# along: it is the short form of docs/contract.md.
#
# The installed lightctl (lightctl_installed) carries the library and the
# host services in itself, so it needs no run path and starts in any install,
# with or without the host services' libraries beside the library.
install(TARGETS lightctl_installed RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES man/lightctl.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES man/light_ffi.3 DESTINATION "${CMAKE_INSTALL_MANDIR}/man3")
# Each of the four functions is a name of light_ffi(3), so that `man 3
# turn_on_light` finds it: a page that only sources it, which man follows and
# the packages make a symbolic link (DebianStaging.cmake).
foreach(function get_light_info turn_on_light turn_on_multi_lights turn_off_light)
    file(CONFIGURE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/man/${function}.3"
        CONTENT ".so man3/light_ffi.3\n")
    install(FILES "${CMAKE_CURRENT_BINARY_DIR}/man/${function}.3"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man3")
endforeach()
# bash-completion loads a command's completion from a file of its name.
install(FILES lightctl/lightctl.bash
    DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME lightctl)
