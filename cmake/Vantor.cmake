# One static library per source folder. Its dependencies must be targets already defined (libraries
# of lower folders, imported packages): a name that is not is a mistake in the build, not a folder
# still to come, so it stops the configuration. Folders not built yet are simply not listed.
# A list of folders (the site model's rooms) makes one library.
function(vantor_library name dir)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  set(srcs)
  set(hdrs)
  foreach(d IN LISTS dir)
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.cpp ${CMAKE_SOURCE_DIR}/${d}/*.qrc)
    list(APPEND srcs ${found})
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${d}/*.h)
    list(APPEND hdrs ${found})
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "vantor_library(${name}): no sources in ${dir}")
  endif()
  foreach(d IN LISTS ARG_DEPS)
    if(NOT TARGET ${d})
      message(FATAL_ERROR "vantor_library(${name}): unknown dependency ${d}")
    endif()
  endforeach()
  add_library(${name} STATIC ${srcs} ${hdrs})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/vantor_pch.h)
endfunction()

# One GoogleTest program per test folder, run by CTest both ways: every test case as its own process
# (each gets its own temporary folder, settings file and database), and the whole program as one
# process, where tests/common/test_main.cpp gives each test a fresh folder and settings of its own.
# A missing folder or dependency stops the configuration, as for the libraries. A list of folders
# (the site model's test rooms) makes one program.
function(vantor_tests name dir)
  cmake_parse_arguments(ARG "WIDGETS" "" "DEPS" ${ARGN})
  set(srcs)
  foreach(d IN LISTS dir)
    if(NOT IS_DIRECTORY ${CMAKE_CURRENT_SOURCE_DIR}/${d})
      message(FATAL_ERROR "vantor_tests(${name}): no test folder ${CMAKE_CURRENT_SOURCE_DIR}/${d}")
    endif()
    file(GLOB found CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${d}/*.cpp)
    list(APPEND srcs ${found})
  endforeach()
  if(NOT srcs)
    message(FATAL_ERROR "vantor_tests(${name}): no sources in ${CMAKE_CURRENT_SOURCE_DIR}/${dir}")
  endif()
  foreach(d IN LISTS ARG_DEPS)
    if(NOT TARGET ${d})
      message(FATAL_ERROR "vantor_tests(${name}): unknown dependency ${d}")
    endif()
  endforeach()
  add_executable(${name} ${srcs})
  if(ARG_WIDGETS)
    target_link_libraries(${name} PRIVATE vantor_test_main_widgets)
  else()
    target_link_libraries(${name} PRIVATE vantor_test_main)
  endif()
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock)
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/vantor_pch.h <gtest/gtest.h>)
  target_compile_definitions(${name} PRIVATE VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VANTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  add_test(NAME ${name}.WholeProgram COMMAND ${name})
  set_tests_properties(${name}.WholeProgram PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900
                                                      LABELS whole_program)
endfunction()
