cmake_minimum_required(VERSION 3.20)
# Runs the runner on MODEL and checks that it exits with 2 and that its error
# output names the model file and holds EXPECT.
execute_process(COMMAND ${RUNNER} ${MODEL} RESULT_VARIABLE status ERROR_VARIABLE errors OUTPUT_QUIET)
if(NOT status EQUAL 2)
  message(FATAL_ERROR "exit status ${status}, expected 2; ${errors}")
endif()
string(FIND "${errors}" "${MODEL}" at_file)
string(FIND "${errors}" "${EXPECT}" at_field)
if(at_file EQUAL -1 OR at_field EQUAL -1)
  message(FATAL_ERROR "the message does not name ${MODEL} and ${EXPECT}: ${errors}")
endif()
