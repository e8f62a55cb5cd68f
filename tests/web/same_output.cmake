# Runs the native program NATIVE and the WebAssembly program WEB under NODE, and fails unless both
# succeed with the same standard output.
execute_process(COMMAND ${NATIVE} OUTPUT_VARIABLE native RESULT_VARIABLE native_result)
execute_process(COMMAND ${NODE} ${WEB} OUTPUT_VARIABLE web RESULT_VARIABLE web_result)
message("native:\n${native}\nWebAssembly under node:\n${web}")
if(NOT native_result EQUAL 0 OR NOT web_result EQUAL 0)
  message(FATAL_ERROR "exit status ${native_result} and ${web_result}")
endif()
if(NOT native STREQUAL web)
  message(FATAL_ERROR "the outputs differ")
endif()
