# The include rule: which top-level folder's production files may include
# headers of which folders (docs/architecture.md explains why). Fails, naming
# each offending line, when a header or source outside the tests includes a
# folder its own may not. Test files (*_test.cc, test_support.h) and the test,
# benchmark and fuzzing folders are exempt: a test may reach into any layer.
# No folder may include tests/: nothing shipped builds on test code.
#
#   cmake -DSOURCE_DIR=<tree> -P include_rule.cmake
cmake_minimum_required(VERSION 3.25)
if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR is not set")
endif()

# folder | the folders it may include, itself included
set(rules
  "console|console"
  "state|console,state"
  "content|console,state,content"
  "screen|console,state,screen"
  "input|console,state,screen,input"
  "judging|console,state,screen,input,judging"
  "driver|console,state,content,screen,input,judging,driver"
  "apps|console,state,content,screen,input,judging,driver,apps"
  "tools|console,state,content,screen,driver,tools"
  "web|web")
set(exempt tests bench fuzz courseware docs scripts)
# Headers the build generates (drill/version.h: the project version) may be
# included from any folder: they hold facts of the build, no code.
set(generated drill)

set(known ${exempt})
set(broken 0)
foreach(rule ${rules})
  string(REGEX REPLACE "[|,]" ";" parts "${rule}")
  list(GET parts 0 folder)
  list(SUBLIST parts 1 -1 allowed)
  list(APPEND known ${folder})
  file(GLOB_RECURSE files RELATIVE ${SOURCE_DIR}
    ${SOURCE_DIR}/${folder}/*.h ${SOURCE_DIR}/${folder}/*.cc)
  foreach(file ${files})
    if(file MATCHES "(_test\\.cc|/test_support\\.h)$")
      continue()
    endif()
    file(STRINGS ${SOURCE_DIR}/${file} includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line ${includes})
      string(REGEX REPLACE "^[^\"]*\"([^\"/]*)(/[^\"]*)?\".*$" "\\1" target "${line}")
      if(NOT target IN_LIST allowed AND NOT target IN_LIST generated)
        message("${file}: ${folder}/ may not include ${target}/: ${line}")
        set(broken 1)
      endif()
    endforeach()
  endforeach()
endforeach()

# A new top-level folder of C++ files needs its line above.
file(GLOB entries RELATIVE ${SOURCE_DIR} LIST_DIRECTORIES true ${SOURCE_DIR}/*)
foreach(entry ${entries})
  if(NOT IS_DIRECTORY ${SOURCE_DIR}/${entry} OR entry IN_LIST known OR entry MATCHES "^(build|\\.)")
    continue()
  endif()
  file(GLOB_RECURSE sources ${SOURCE_DIR}/${entry}/*.h ${SOURCE_DIR}/${entry}/*.cc)
  if(sources)
    message("${entry}/: a folder of C++ files that the include rule does not name")
    set(broken 1)
  endif()
endforeach()

if(broken)
  message(FATAL_ERROR "the include rule is broken (see docs/architecture.md)")
endif()
