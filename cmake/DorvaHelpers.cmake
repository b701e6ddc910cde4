# Helpers shared by every folder's CMakeLists.txt.

# Adds a source folder when it holds a CMakeLists.txt of its own.
function(dorva_add_folder folder)
  if(EXISTS ${CMAKE_SOURCE_DIR}/${folder}/CMakeLists.txt)
    add_subdirectory(${folder})
  endif()
endfunction()

# dorva_add_test(NAME <exe> SOURCES <files...> LIBS <targets...>)
# One GoogleTest executable, registered with CTest test by test.
function(dorva_add_test)
  cmake_parse_arguments(T "" "NAME" "SOURCES;LIBS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${T_NAME} PRIVATE
    DORVA_TEST_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures"
    DORVA_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${T_NAME} DISCOVERY_MODE PRE_TEST
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
