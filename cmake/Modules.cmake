# One static library per source folder, named after it (engine/physics -> engine_physics).
# Folders list their own .cpp files by glob, so adding a class never needs a CMake edit.
function(springline_module target dir)
  cmake_parse_arguments(M "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${CMAKE_SOURCE_DIR})
  target_link_libraries(${target} PUBLIC ${M_DEPS})
endfunction()

# One test executable per test folder; every TEST in it becomes a ctest case.
function(springline_tests target dir)
  cmake_parse_arguments(T "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${dir}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  foreach(dep ${T_DEPS})
    if(NOT TARGET ${dep})
      message(STATUS "skipping ${target}: ${dep} is not built yet")
      return()
    endif()
  endforeach()
  add_executable(${target} ${srcs})
  target_link_libraries(${target} PRIVATE ${T_DEPS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${target} PRIVATE SPRINGLINE_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  gtest_discover_tests(${target} DISCOVERY_MODE PRE_TEST
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
                       PROPERTIES ENVIRONMENT "SPRINGLINE_DATA=${CMAKE_SOURCE_DIR}/data")
endfunction()
