# Installs BUILD_DIR into a scratch prefix under WORK_DIR and checks the result:
# the programs (PROGRAMS, comma-separated), drillkit and the launcher in bin/,
# the content files (CONTENT, comma-separated) in share/drill/courseware, the
# manual pages and documents; that the launcher sets up a per-user folder
# linking every content file; then that the uninstall script takes all of it
# away again, the per-user folder's links included. The user's own
# install_manifest.txt in BUILD_DIR is left as it was.
string(REPLACE "," ";" content "${CONTENT}")
string(REPLACE "," ";" programs "${PROGRAMS}")
set(prefix ${WORK_DIR}/prefix)
set(userManifest ${BUILD_DIR}/install_manifest.txt)
file(REMOVE_RECURSE ${WORK_DIR})
set(userManifestBefore "(none)")
if(EXISTS ${userManifest})
  file(READ ${userManifest} userManifestBefore)
endif()

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix} --component drill
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

set(userManifestAfter "(none)")
if(EXISTS ${userManifest})
  file(READ ${userManifest} userManifestAfter)
endif()
if(NOT userManifestAfter STREQUAL userManifestBefore)
  message(FATAL_ERROR "the test install changed ${userManifest}")
endif()

foreach(file ${programs} drillkit drill)
  if(NOT EXISTS ${prefix}/bin/${file})
    message(FATAL_ERROR "not installed: bin/${file}")
  endif()
endforeach()
foreach(file share/man/man1/drill.1 share/man/man1/drillkit.1 share/doc/drill/teaching.md
             share/doc/drill/FORMAT.md)
  if(NOT EXISTS ${prefix}/${file})
    message(FATAL_ERROR "not installed: ${file}")
  endif()
endforeach()
# Every program has a page of its own name, which shows the drills' page.
find_program(MAN man)
foreach(program ${programs})
  if(NOT EXISTS ${prefix}/share/man/man1/${program}.1)
    message(FATAL_ERROR "not installed: share/man/man1/${program}.1")
  endif()
  if(MAN)
    execute_process(COMMAND ${MAN} -M ${prefix}/share/man -P cat ${program}
      OUTPUT_VARIABLE page ERROR_VARIABLE pageErrors RESULT_VARIABLE rc)
    # (man may justify the NAME line, widening its blanks.)
    if(NOT rc EQUAL 0 OR NOT page MATCHES "drill, +LOBBY")
      message(FATAL_ERROR "man ${program} does not show drill(1): ${rc} ${pageErrors}")
    endif()
  endif()
endforeach()
set(courseware ${prefix}/share/drill/courseware)
foreach(name ${content})
  if(NOT EXISTS ${courseware}/${name})
    message(FATAL_ERROR "not installed: share/drill/courseware/${name}")
  endif()
endforeach()

# The teachers' guide carries the table of keys every source must match.
file(READ ${prefix}/share/doc/drill/teaching.md guide)
if(NOT guide MATCHES "VRB2A1   Antonyms: Group A")
  message(FATAL_ERROR "the installed teaching.md holds no table of keys")
endif()
execute_process(COMMAND ${prefix}/bin/drillkit check --partial ${courseware} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed courseware does not pass drillkit check")
endif()
execute_process(COMMAND ${prefix}/bin/drillkit --help OUTPUT_VARIABLE help RESULT_VARIABLE rc)
if(NOT rc EQUAL 0 OR NOT help MATCHES "are in ${prefix}/share/doc/drill\\.")
  message(FATAL_ERROR "drillkit --help does not name the installed documents:\n${help}")
endif()

# Not a terminal: the menu program refuses to start, but the per-user folder
# must be there by then.
set(home ${WORK_DIR}/home)
file(MAKE_DIRECTORY ${home})
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_STATE_HOME --unset=XDG_DATA_HOME HOME=${home}
          ${prefix}/bin/drill
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE launcherErrors TIMEOUT 20
  RESULT_VARIABLE rc)
foreach(name ${content})
  set(link ${home}/.local/state/drill/${name})
  if(NOT IS_SYMLINK ${link} OR NOT EXISTS ${link})
    message(FATAL_ERROR "the launcher did not link ${name} into the per-user folder "
                        "(exit ${rc}): ${launcherErrors}")
  endif()
endforeach()
file(WRITE ${home}/.local/state/drill/SWITCH "A\r\n")

execute_process(
  COMMAND ${CMAKE_COMMAND} -E env --unset=XDG_STATE_HOME --unset=XDG_DATA_HOME HOME=${home}
          ${CMAKE_COMMAND} -DMANIFEST=${BUILD_DIR}/install_manifest_drill.txt
          -DFOLDERS=${BUILD_DIR}/install_folders_drill.txt
          -P ${CMAKE_CURRENT_LIST_DIR}/uninstall.cmake
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "uninstall failed (${rc})")
endif()
# The prefix was the install's own, so nothing of it is left, not even its
# folders; the per-user folder is gone from the home.
if(EXISTS ${prefix})
  file(GLOB_RECURSE left LIST_DIRECTORIES true ${prefix}/*)
  message(FATAL_ERROR "left after uninstalling: ${prefix} ${left}")
endif()
file(GLOB_RECURSE left LIST_DIRECTORIES true ${home}/*)
list(FILTER left EXCLUDE REGEX "/(\\.local|\\.local/state)$")
if(left)
  message(FATAL_ERROR "left after uninstalling: ${left}")
endif()
