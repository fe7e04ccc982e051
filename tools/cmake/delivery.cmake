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

# From the list of editions, once drillkit is built (editions_outputs.cmake):
# the export editions.tsv, the launcher (a shell script with the version and
# the programs written in), the manual page drill(1), and the content file
# names drill-web links. The target drill_editions_list makes them all.
set(DRILL_EDITIONS_LIST ${CMAKE_BINARY_DIR}/editions.tsv)
set(DRILL_LAUNCHER ${CMAKE_BINARY_DIR}/launcher/drill)
set(DRILL_MAN_PAGE ${CMAKE_BINARY_DIR}/man/drill.1)
set(DRILL_CONTENT_FILES_HEADER ${CMAKE_BINARY_DIR}/generated/drill/content_files.h)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/launcher ${CMAKE_BINARY_DIR}/man)
add_custom_command(
  OUTPUT ${DRILL_EDITIONS_LIST} ${DRILL_LAUNCHER} ${DRILL_MAN_PAGE} ${DRILL_CONTENT_FILES_HEADER}
  COMMAND ${CMAKE_COMMAND} -DDRILLKIT=$<TARGET_FILE:drillkit> -DLIST=${DRILL_EDITIONS_LIST}
    -DVERSION=${PROJECT_VERSION}
    -DLAUNCHER_IN=${CMAKE_SOURCE_DIR}/tools/launcher/drill.in -DLAUNCHER=${DRILL_LAUNCHER}
    -DMAN_IN=${CMAKE_SOURCE_DIR}/docs/man/drill.1.in -DMAN=${DRILL_MAN_PAGE}
    -DHEADER=${DRILL_CONTENT_FILES_HEADER}
    -P ${CMAKE_CURRENT_LIST_DIR}/editions_outputs.cmake
  DEPENDS drillkit ${CMAKE_CURRENT_LIST_DIR}/editions_outputs.cmake
    ${CMAKE_SOURCE_DIR}/tools/launcher/drill.in ${CMAKE_SOURCE_DIR}/docs/man/drill.1.in
  COMMENT "Exporting the list of editions"
  VERBATIM)
add_custom_target(drill_editions_list ALL DEPENDS ${DRILL_EDITIONS_LIST})
install(PROGRAMS ${DRILL_LAUNCHER} DESTINATION ${CMAKE_INSTALL_BINDIR})

install(FILES ${DRILL_MAN_PAGE} ${CMAKE_SOURCE_DIR}/docs/man/drillkit.1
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
