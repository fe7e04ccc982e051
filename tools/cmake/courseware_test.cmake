# Builds every courseware source under SOURCE_DIR with DRILLKIT into WORK_DIR,
# then checks that the result is the complete courseware of both programs. The
# bundled courseware gives no warning at all: no answer cue when it is built,
# nothing the check would point out in the files it makes. Lexical cue
# warnings are held to that only with LEXICAL_WERROR.
list(TRANSFORM EDITIONS PREPEND ${SOURCE_DIR}/ OUTPUT_VARIABLE globs)
list(TRANSFORM globs APPEND /*.txt)
file(GLOB sources ${globs})
file(REMOVE_RECURSE ${WORK_DIR})
set(flags --werror)
if(LEXICAL_WERROR)
  list(APPEND flags --lexical-werror)
endif()
execute_process(COMMAND ${DRILLKIT} build ${flags} -o ${WORK_DIR} ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drillkit build failed (${rc})")
endif()
execute_process(COMMAND ${DRILLKIT} check ${WORK_DIR} RESULT_VARIABLE rc
  OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drillkit check failed (${rc}):\n${out}")
endif()
if(out MATCHES "warning:")
  message(FATAL_ERROR "drillkit check warns about the built courseware:\n${out}")
endif()
