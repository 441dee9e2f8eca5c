# lightctl, in every install, with its manual pages and its bash completion,
# in the GNUInstallDirs places of the prefix. The library's manual page comes
# along: it is the short form of docs/contract.md.
#
# The installed lightctl (lightctl_installed) finds the library by a run path
# relative to its own place, so a prefix given at install time or moved
# afterwards is still right. The library's own run path then finds the
# stand-ins beside it.
file(RELATIVE_PATH bin_to_lib "/${CMAKE_INSTALL_BINDIR}" "/${CMAKE_INSTALL_LIBDIR}")
set_target_properties(lightctl_installed PROPERTIES INSTALL_RPATH "$ORIGIN/${bin_to_lib}")
install(TARGETS lightctl_installed RUNTIME DESTINATION "${CMAKE_INSTALL_BINDIR}")

install(FILES man/lightctl.1 DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")
install(FILES man/light_ffi.3 DESTINATION "${CMAKE_INSTALL_MANDIR}/man3")
# bash-completion loads a command's completion from a file of its name.
install(FILES lightctl/lightctl.bash
    DESTINATION "${CMAKE_INSTALL_DATADIR}/bash-completion/completions" RENAME lightctl)
