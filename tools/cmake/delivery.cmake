# What ships beside the programs: the project version (one number, shown by
# every command's --version), the launcher `drill`, the manual pages and the
# authors' documents, and an uninstall target.
#
# Every install() rule without a component of its own falls in the component
# "drill"; the install test installs that component, which writes its manifest
# to install_manifest_drill.txt and leaves install_manifest.txt (the user's
# own `cmake --install build`, read by the uninstall target) alone.
include(GNUInstallDirs)
set(CMAKE_INSTALL_DEFAULT_COMPONENT_NAME drill)

file(RELATIVE_PATH DRILL_DOCDIR_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DOCDIR})
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
  ${CMAKE_BINARY_DIR}/generated/drill/version.h @ONLY)
add_library(drill_version INTERFACE)
target_include_directories(drill_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# The launcher: a shell script with the version written in.
set(DRILL_LAUNCHER ${CMAKE_BINARY_DIR}/launcher/drill)
configure_file(${CMAKE_SOURCE_DIR}/tools/launcher/drill.in ${DRILL_LAUNCHER} @ONLY)
install(PROGRAMS ${DRILL_LAUNCHER} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${CMAKE_SOURCE_DIR}/docs/man/drill.1 ${CMAKE_SOURCE_DIR}/docs/man/drillkit.1
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${CMAKE_SOURCE_DIR}/docs/authoring.md ${CMAKE_SOURCE_DIR}/courseware/FORMAT.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cmake --build build --target uninstall` removes what `cmake --install build`
# installed, and the links of the per-user folder of whoever runs it.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  USES_TERMINAL
  VERBATIM)
