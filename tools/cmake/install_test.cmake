# Installs BUILD_DIR into a scratch prefix under WORK_DIR and checks the result:
# the programs (PROGRAMS, comma-separated), drillkit and the launcher in bin/,
# the content files (CONTENT, comma-separated) in share/drill/courseware, and
# that the launcher sets up a per-user folder linking every content file.
string(REPLACE "," ";" content "${CONTENT}")
string(REPLACE "," ";" programs "${PROGRAMS}")
set(prefix ${WORK_DIR}/prefix)
file(REMOVE_RECURSE ${WORK_DIR})

execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix}
  RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "cmake --install failed (${rc})")
endif()

foreach(program ${programs} drillkit drill)
  if(NOT EXISTS ${prefix}/bin/${program})
    message(FATAL_ERROR "not installed: bin/${program}")
  endif()
endforeach()
set(courseware ${prefix}/share/drill/courseware)
foreach(name ${content})
  if(NOT EXISTS ${courseware}/${name})
    message(FATAL_ERROR "not installed: share/drill/courseware/${name}")
  endif()
endforeach()

execute_process(COMMAND ${prefix}/bin/drillkit check --partial ${courseware} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "the installed courseware does not pass drillkit check")
endif()

# Not a terminal: the menu program refuses to start, but the per-user folder
# must be there by then.
file(MAKE_DIRECTORY ${WORK_DIR}/home)
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env HOME=${WORK_DIR}/home XDG_DATA_HOME=${WORK_DIR}/data
          ${prefix}/bin/drill
  INPUT_FILE /dev/null OUTPUT_QUIET ERROR_VARIABLE launcherErrors TIMEOUT 20
  RESULT_VARIABLE rc)
foreach(name ${content})
  set(link ${WORK_DIR}/data/drill/${name})
  if(NOT IS_SYMLINK ${link} OR NOT EXISTS ${link})
    message(FATAL_ERROR "the launcher did not link ${name} into the per-user folder "
                        "(exit ${rc}): ${launcherErrors}")
  endif()
endforeach()
