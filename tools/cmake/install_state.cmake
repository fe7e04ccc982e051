# Included by the install script (cmake --install): what the install keeps
# beside the build so that the uninstall target can take it all back, even
# after an install that stopped part-way.
#
#   install_manifest[_COMPONENT].txt  the files put in place so far (cmake
#                                     writes the whole list again at the end)
#   install_folders[_COMPONENT].txt   the folders this install (or an earlier
#                                     one into the same prefix) made

function(drill_install_state_file stem out)
  if(CMAKE_INSTALL_COMPONENT)
    set(${out} "${DRILL_BINARY_DIR}/${stem}_${CMAKE_INSTALL_COMPONENT}.txt" PARENT_SCOPE)
  else()
    set(${out} "${DRILL_BINARY_DIR}/${stem}.txt" PARENT_SCOPE)
  endif()
endfunction()

# Records the folders the install is about to make: every install folder and
# its parents up to the prefix that are not there yet, with those an earlier
# install into this prefix made and which are still there.
function(drill_install_begin)
  set(prefix "$ENV{DESTDIR}${CMAKE_INSTALL_PREFIX}")
  drill_install_state_file(install_folders record)
  set(made)
  if(EXISTS "${record}")
    file(STRINGS "${record}" earlier)
    foreach(folder ${earlier})
      string(FIND "${folder}" "${prefix}/" at)
      if(at EQUAL 0 AND IS_DIRECTORY "${folder}")
        list(APPEND made "${folder}")
      endif()
    endforeach()
  endif()
  if(NOT EXISTS "${prefix}")
    list(APPEND made "${prefix}")  # a prefix of the install's own
  endif()
  foreach(relative ${DRILL_INSTALL_FOLDERS})
    set(folder "${prefix}/${relative}")
    while(NOT folder STREQUAL prefix AND NOT folder STREQUAL "/")
      if(NOT EXISTS "${folder}")
        list(APPEND made "${folder}")
      endif()
      get_filename_component(folder "${folder}" DIRECTORY)
    endwhile()
  endforeach()
  list(REMOVE_DUPLICATES made)
  list(JOIN made "\n" lines)
  file(WRITE "${record}" "${lines}\n")
  drill_install_checkpoint()
endfunction()

# Writes the manifest of what has been installed so far.
function(drill_install_checkpoint)
  drill_install_state_file(install_manifest manifest)
  list(JOIN CMAKE_INSTALL_MANIFEST_FILES "\n" lines)
  file(WRITE "${manifest}" "${lines}\n")
endfunction()

# Says, in one line, that `name` was left out because `files` were not built.
function(drill_install_report name files why)
  foreach(file ${files})
    if(NOT EXISTS "${file}")
      message(STATUS "${name}: not built, so not installed; ${why}")
      return()
    endif()
  endforeach()
endfunction()
