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

# An install never stops half-way for want of a built file: each part that may
# not be built (a program, the courseware, the page) is installed with
# drill_install_built, which leaves it out with one line saying why and how to
# build it. Whatever does go wrong part-way (a folder that cannot be written),
# the manifest so far is written after every part (drill_install_checkpoint),
# so the uninstall target can take back what did land. The folders the install
# made are recorded too (install_folders.txt beside the manifest), and the
# uninstall target removes them once they are empty.
set(DRILL_INSTALL_STATE ${CMAKE_CURRENT_LIST_DIR}/install_state.cmake)
set(drill_install_folders
  ${CMAKE_INSTALL_BINDIR} ${CMAKE_INSTALL_MANDIR}/man1 ${CMAKE_INSTALL_DOCDIR}
  ${CMAKE_INSTALL_DATADIR}/drill/courseware ${CMAKE_INSTALL_DATADIR}/drill/sources
  ${CMAKE_INSTALL_DATADIR}/drill/web)
install(CODE "set(DRILL_BINARY_DIR \"${CMAKE_BINARY_DIR}\")
set(DRILL_INSTALL_FOLDERS \"${drill_install_folders}\")
include(\"${DRILL_INSTALL_STATE}\")
drill_install_begin()")

function(drill_install_checkpoint)
  install(CODE "drill_install_checkpoint()")
endfunction()

# drill_install_built(<target> [DESTINATION <dir>] [PROGRAMS] [FILES <files...>] WHY <text>):
# installs the target's file (or the FILES a target makes, executable with
# PROGRAMS) when it has been built, and otherwise says, in one line, that it
# was left out and `WHY`.
function(drill_install_built name)
  cmake_parse_arguments(ARG "PROGRAMS" "DESTINATION;WHY" "FILES" ${ARGN})
  if(NOT ARG_WHY)
    set(ARG_WHY "scripts/build.sh ${name} builds it")
  endif()
  if(NOT ARG_DESTINATION)
    set(ARG_DESTINATION ${CMAKE_INSTALL_BINDIR})
  endif()
  if(ARG_FILES AND ARG_PROGRAMS)
    install(PROGRAMS ${ARG_FILES} DESTINATION ${ARG_DESTINATION} OPTIONAL)
    set(files "${ARG_FILES}")
  elseif(ARG_FILES)
    install(FILES ${ARG_FILES} DESTINATION ${ARG_DESTINATION} OPTIONAL)
    set(files "${ARG_FILES}")
  else()
    install(TARGETS ${name} RUNTIME DESTINATION ${ARG_DESTINATION} OPTIONAL)
    set(files "$<TARGET_FILE:${name}>")
  endif()
  install(CODE "drill_install_report(\"${name}\" \"${files}\" \"${ARG_WHY}\")")
  drill_install_checkpoint()
endfunction()

# drill_install_left_out(<name> <why>): a part this configuration cannot build.
function(drill_install_left_out name why)
  install(CODE "message(STATUS \"${name}: not installed, ${why}\")")
endfunction()

file(RELATIVE_PATH DRILL_DOCDIR_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DOCDIR})
file(RELATIVE_PATH DRILL_SOURCES_FROM_BINDIR
  /prefix/${CMAKE_INSTALL_BINDIR} /prefix/${CMAKE_INSTALL_DATADIR}/drill/sources)
configure_file(${CMAKE_CURRENT_LIST_DIR}/version.h.in
  ${CMAKE_BINARY_DIR}/generated/drill/version.h @ONLY)
add_library(drill_version INTERFACE)
target_include_directories(drill_version INTERFACE ${CMAKE_BINARY_DIR}/generated)

# From the list of editions, once drillkit is built (editions_outputs.cmake):
# the export editions.tsv, the launcher (a shell script with the version and
# the programs written in, beside the programs so that scripts/play.sh plays
# through it as an installed user does), the manual page drill(1), and the content file
# names drill-web links. The target drill_editions_list makes them all.
set(DRILL_EDITIONS_LIST ${CMAKE_BINARY_DIR}/editions.tsv)
set(DRILL_LAUNCHER ${CMAKE_BINARY_DIR}/bin/drill)
set(DRILL_MAN_PAGE ${CMAKE_BINARY_DIR}/man/drill.1)
set(DRILL_CONTENT_FILES_HEADER ${CMAKE_BINARY_DIR}/generated/drill/content_files.h)
file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/bin ${CMAKE_BINARY_DIR}/man)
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
# Made by the build, so left out (with a line) from an install of a build that
# did not get that far.
set(drill_editions_why "scripts/build.sh drill_editions_list builds it")
drill_install_built(drill PROGRAMS FILES ${DRILL_LAUNCHER} WHY ${drill_editions_why})
drill_install_built(drill.1 FILES ${DRILL_MAN_PAGE} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1
  WHY ${drill_editions_why})

install(FILES ${CMAKE_SOURCE_DIR}/docs/man/drillkit.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
# The installed guide speaks to teachers; docs/authoring.md, for the project's
# maintainers, stays in the repository.
install(FILES ${CMAKE_SOURCE_DIR}/courseware/FORMAT.md
  DESTINATION ${CMAKE_INSTALL_DOCDIR})

# `cmake --build build --target uninstall` removes what `cmake --install build`
# installed, and the links of the per-user folder of whoever runs it.
add_custom_target(uninstall
  COMMAND ${CMAKE_COMMAND} -DMANIFEST=${CMAKE_BINARY_DIR}/install_manifest.txt
          -DFOLDERS=${CMAKE_BINARY_DIR}/install_folders.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  USES_TERMINAL
  VERBATIM)
