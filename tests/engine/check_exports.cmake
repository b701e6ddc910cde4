cmake_minimum_required(VERSION 3.20)
# Fails unless the dynamic symbols that LIBRARY defines are exactly
# dorvaMain, dorva2_version and dorva2_build_date.
execute_process(COMMAND ${NM} -D --defined-only --format=posix ${LIBRARY}
                OUTPUT_VARIABLE listing RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
string(REPLACE "\n" ";" lines "${listing}")
set(names)
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+) ")
    list(APPEND names ${CMAKE_MATCH_1})
  endif()
endforeach()
list(SORT names)
if(NOT names STREQUAL "dorva2_build_date;dorva2_version;dorvaMain")
  message(FATAL_ERROR "libdorva.so exports: ${names}")
endif()
