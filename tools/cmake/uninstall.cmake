# Removes what an install put in place, as listed in MANIFEST (the
# install_manifest.txt that `cmake --install` writes), then the folders of the
# drills' own that are left empty. The per-user folder of whoever runs this
# (${XDG_STATE_HOME:-~/.local/state}/drill, and the older
# ${XDG_DATA_HOME:-~/.local/share}/drill) loses its links, which the launcher
# made; SWITCH and the folder go too when nothing else is left in it.
if(NOT EXISTS "${MANIFEST}" AND FOLDERS AND EXISTS "${FOLDERS}")
  set(installed)  # an install that stopped before its first file
elseif(NOT EXISTS "${MANIFEST}")
  message(FATAL_ERROR "Nothing to uninstall: ${MANIFEST} is not there "
                      "(it is written by cmake --install).")
endif()
if(EXISTS "${MANIFEST}")
  file(STRINGS "${MANIFEST}" installed)
endif()

set(folders)
if("$ENV{XDG_STATE_HOME}" MATCHES "^/")
  list(APPEND folders "$ENV{XDG_STATE_HOME}/drill")
elseif("$ENV{HOME}" MATCHES "^/")
  list(APPEND folders "$ENV{HOME}/.local/state/drill")
endif()
if("$ENV{XDG_DATA_HOME}" MATCHES "^/")
  list(APPEND folders "$ENV{XDG_DATA_HOME}/drill")
elseif("$ENV{HOME}" MATCHES "^/")
  list(APPEND folders "$ENV{HOME}/.local/share/drill")
endif()
foreach(folder ${folders})
  if(NOT IS_DIRECTORY "${folder}" OR IS_SYMLINK "${folder}")
    continue()
  endif()
  file(GLOB entries LIST_DIRECTORIES true "${folder}/*")
  set(kept)
  foreach(entry ${entries})
    if(IS_SYMLINK "${entry}")
      file(REMOVE "${entry}")
    else()
      list(APPEND kept "${entry}")
    endif()
  endforeach()
  if(kept STREQUAL "${folder}/SWITCH" OR NOT kept)
    file(REMOVE "${folder}/SWITCH")
    file(REMOVE_RECURSE "${folder}")  # empty by now
    message(STATUS "Removed the drill folder ${folder}")
  else()
    message(STATUS "Removed the links in ${folder} (your own files there are kept)")
  endif()
endforeach()

set(parents)
foreach(file ${installed})
  if(EXISTS "${file}" OR IS_SYMLINK "${file}")
    message(STATUS "Removing ${file}")
    file(REMOVE "${file}")
    if(EXISTS "${file}")
      message(FATAL_ERROR "Cannot remove ${file}")
    endif()
  endif()
  get_filename_component(parent "${file}" DIRECTORY)
  list(APPEND parents "${parent}")
endforeach()

# Folders named after the drills (share/drill and what is in it, such as
# share/drill/courseware and share/drill/sources/drilla, and share/doc/drill)
# go when empty; shared ones such as bin stay unless the install made them.
list(REMOVE_DUPLICATES parents)
list(SORT parents ORDER DESCENDING)
foreach(parent ${parents})
  while(parent MATCHES "/drill(/.+)?$" AND IS_DIRECTORY "${parent}")
    file(GLOB left LIST_DIRECTORIES true "${parent}/*")
    if(left)
      break()
    endif()
    file(REMOVE_RECURSE "${parent}")  # empty
    get_filename_component(parent "${parent}" DIRECTORY)
  endwhile()
endforeach()

# The folders the install made (bin, share/man/man1, ... in a prefix of their
# own) go too once nothing is left in them, deepest first.
if(FOLDERS AND EXISTS "${FOLDERS}")
  file(STRINGS "${FOLDERS}" made)
  list(SORT made ORDER DESCENDING)
  foreach(folder ${made})
    if(IS_DIRECTORY "${folder}" AND NOT IS_SYMLINK "${folder}")
      file(GLOB left LIST_DIRECTORIES true "${folder}/*" "${folder}/.*")
      if(NOT left)
        file(REMOVE_RECURSE "${folder}")  # empty
        message(STATUS "Removing the folder ${folder}")
      endif()
    endif()
  endforeach()
  file(REMOVE "${FOLDERS}")
endif()
