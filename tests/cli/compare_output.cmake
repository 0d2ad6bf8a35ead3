# Runs a command and compares its standard output with an expected file.
# Variables: COMMAND (a list), WORKING_DIRECTORY, EXPECTED.
execute_process(COMMAND ${COMMAND} WORKING_DIRECTORY ${WORKING_DIRECTORY}
                OUTPUT_VARIABLE actual RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "${COMMAND} exited with ${status}")
endif()
file(READ ${EXPECTED} expected)
if(NOT actual STREQUAL expected)
  message(FATAL_ERROR "the output of ${COMMAND} differs from ${EXPECTED}:\n${actual}")
endif()
