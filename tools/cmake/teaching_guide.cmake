# Writes the installed guide for teachers: docs/teaching.md (IN) with the
# table of keys that drillkit keys (DRILLKIT) prints in place of the line
# "<!-- the keys table -->", into OUT.
execute_process(COMMAND ${DRILLKIT} keys OUTPUT_VARIABLE table RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drillkit keys failed (${rc})")
endif()
file(READ ${IN} guide)
string(REPLACE "<!-- the keys table -->" "```\n${table}```" guide "${guide}")
file(WRITE ${OUT} "${guide}")
