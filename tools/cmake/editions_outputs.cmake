# What the build makes from the list of editions, so that no script, test or
# document keeps a copy of the drill programs' tables: the export editions.tsv
# (`drillkit keys --format tsv`, one line a group), and from it the launcher
# (its help and the content files it links), the manual page drill(1) (its
# program and section lists) and the header of content file names drill-web
# links.
#
#   cmake -DDRILLKIT=<drillkit> -DLIST=<editions.tsv> -DVERSION=<x.y.z>
#         -DLAUNCHER_IN=<drill.in> -DLAUNCHER=<drill>
#         -DMAN_IN=<drill.1.in> -DMAN=<drill.1> -DHEADER=<content_files.h>
#         -P editions_outputs.cmake
cmake_minimum_required(VERSION 3.25)
execute_process(COMMAND ${DRILLKIT} keys --format tsv
  OUTPUT_FILE ${LIST}.new RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "drillkit keys failed (${status})")
endif()
file(RENAME ${LIST}.new ${LIST})

file(STRINGS ${LIST} rows)
list(POP_FRONT rows)  # the header line
set(programs)         # DRILLA;DRILLB
set(sections)         # A;B;C;D
set(files)            # every content file, each once
foreach(row ${rows})
  string(REPLACE "\t" ";" fields "${row}")
  list(GET fields 0 program)
  list(GET fields 1 section)
  list(GET fields 2 name)
  list(GET fields 4 message)
  list(GET fields 5 file)
  if(NOT program IN_LIST programs)
    list(APPEND programs ${program})
    set(names_${program})
  endif()
  if(NOT section IN_LIST sections)
    list(APPEND sections ${section})
    list(APPEND names_${program} "${name}")
    set(section_name_${section} "${name}")
    set(section_program_${section} ${program})
    set(section_groups_${section} 0)
  endif()
  math(EXPR section_groups_${section} "${section_groups_${section}} + 1")
  list(APPEND files ${file})
  if(message AND NOT message IN_LIST files)
    list(APPEND files ${message})
  endif()
endforeach()

# The launcher: one line a program in its help, the content file names it links.
set(DRILL_PROGRAM_LINES "")
foreach(program ${programs})
  list(JOIN names_${program} ", " joined)
  string(APPEND DRILL_PROGRAM_LINES "  ${program}  ${joined}\n")
endforeach()
string(REGEX REPLACE "\n$" "" DRILL_PROGRAM_LINES "${DRILL_PROGRAM_LINES}")
list(JOIN files " " DRILL_CONTENT_FILES)
set(PROJECT_VERSION ${VERSION})
configure_file(${LAUNCHER_IN} ${LAUNCHER}.new @ONLY)
file(CHMOD ${LAUNCHER}.new PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ
  GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(RENAME ${LAUNCHER}.new ${LAUNCHER})

# The manual page: the programs in its NAME line, one item a section.
list(JOIN programs ", " DRILL_PROGRAM_NAMES)
set(DRILL_SECTION_ITEMS "")
foreach(section ${sections})
  set(groups "${section_groups_${section}} groups")
  if(section_groups_${section} EQUAL 1)
    set(groups "1 group")
  endif()
  string(APPEND DRILL_SECTION_ITEMS ".TP\n.B ${section}\n${section_name_${section}} "
    "(${groups}), served by\n.BR ${section_program_${section}} .\n")
endforeach()
string(REGEX REPLACE "\n$" "" DRILL_SECTION_ITEMS "${DRILL_SECTION_ITEMS}")
configure_file(${MAN_IN} ${MAN} @ONLY)

# drill-web's header: the names, as data.
set(names "")
foreach(file ${files})
  string(APPEND names "    \"${file}\",\n")
endforeach()
file(WRITE ${HEADER}.new
  "// Made by the build from the list of editions (drillkit keys): the content\n"
  "// files the drill programs open. Do not edit.\n"
  "#pragma once\n\n#include <string_view>\n\nnamespace drill {\n\n"
  "inline constexpr std::string_view kContentFileNames[] = {\n${names}};\n\n"
  "}  // namespace drill\n")
file(COPY_FILE ${HEADER}.new ${HEADER} ONLY_IF_DIFFERENT)
file(REMOVE ${HEADER}.new)
