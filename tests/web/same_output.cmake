# Runs two commands (FIRST and SECOND, each a list) and fails unless both succeed with the same
# standard output.
execute_process(COMMAND ${FIRST} OUTPUT_VARIABLE first RESULT_VARIABLE first_result)
execute_process(COMMAND ${SECOND} OUTPUT_VARIABLE second RESULT_VARIABLE second_result)
if(NOT first_result EQUAL 0 OR NOT second_result EQUAL 0)
  message(FATAL_ERROR "exit status ${first_result} and ${second_result}")
endif()
message("${FIRST}:\n${first}\n${SECOND}:\n${second}")
if(NOT first STREQUAL second)
  message(FATAL_ERROR "the outputs differ")
endif()
