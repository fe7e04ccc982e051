# Builds every courseware source under SOURCE_DIR with DRILLKIT into WORK_DIR,
# then checks that the result is the complete courseware of both programs.
list(TRANSFORM EDITIONS PREPEND ${SOURCE_DIR}/ OUTPUT_VARIABLE globs)
list(TRANSFORM globs APPEND /*.txt)
file(GLOB sources ${globs})
file(REMOVE_RECURSE ${WORK_DIR})
execute_process(COMMAND ${DRILLKIT} build -o ${WORK_DIR} ${sources} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drillkit build failed (${rc})")
endif()
execute_process(COMMAND ${DRILLKIT} check ${WORK_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "drillkit check failed (${rc})")
endif()
