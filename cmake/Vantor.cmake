# Each library and test program compiles its files in batches of up to 16 (a unity build): what every
# file includes is read once a batch, which takes well under half the time of a file at a time. Files of
# one batch share one translation unit, so the helpers of their anonymous namespaces meet: a file that
# holds a helper of the same name as another file of its target (where a call could take the other
# file's overload) or that defines a macro compiles alone, and is listed here.
set(VANTOR_COMPILED_ALONE
  src/designer/camera_form.cpp
  src/designer/designer_email_options_form.cpp
  src/designer/fire_tree_builder.cpp
  src/designer/intruder_tree_builder.cpp
  src/designer/item_display_panel.cpp
  src/designer/plan_item_placer.cpp
  src/designer/property_context.cpp
  src/designer/property_editor.cpp
  src/designer/subzone_panel.cpp
  src/fire_link/mbus_manager.cpp
  src/import/legacy_site_import.cpp
  src/import/vostrel_panel_import.cpp
  src/intruder_link/udl_command_executor.cpp
  src/intruder_link/vostrel_result_thread.cpp
  src/model/live/live_state.cpp
  src/model/services/xml_search_helpers.cpp
  src/monitor/sens_values_form.cpp
  src/project/vostrel_panel_file.cpp
  src/records/vantor_database.cpp
  tests/designer/designer_email_options_form_test.cpp
  tests/designer/intruder_tree_builder_test.cpp
  tests/designer/main_window_drawing_test.cpp
  tests/designer/main_window_test.cpp
  tests/designer/property_editor_test.cpp
  tests/designer/property_editor_window_test.cpp
  tests/fire_link/fire_command_errors_test.cpp
  tests/fire_link/fire_link_end_to_end_test.cpp
  tests/fire_link/result_reader_test.cpp
  tests/import/vostrel_panel_import_test.cpp
  tests/intruder_link/intruder_link_end_to_end_test.cpp
  tests/intruder_link/kelto_state_changes_test.cpp
  tests/intruder_link/result_thread_test.cpp
  tests/intruder_link/udl_command_executor_test.cpp
  tests/intruder_link/udl_replies_queue_test.cpp
  tests/intruder_link/vostrel_state_changes_test.cpp
  tests/model/items/indicator_priority_test.cpp
  tests/model/kelto/kelto_model_test.cpp
  tests/model/plans/virtual_zone_sub_object_test.cpp
  tests/model/services/xml_search_helpers_test.cpp
  tests/model/vostrel/vostrel_zone_test.cpp
  tests/monitor/screen_commands_test.cpp
  tests/monitor/sens_values_form_test.cpp
  tests/project/config_archive_test.cpp
  tests/project/designer_project_loader_test.cpp
  tests/project/felk_panel_file_test.cpp
  tests/project/load_kvp_thread_test.cpp
  tests/project/panel_document_release_test.cpp
  tests/project/project_file_set_test.cpp
  tests/records/va_vod_helper_test.cpp)
option(VANTOR_UNITY_BUILD "Compile each library and test program in batches of files" ON)
option(VANTOR_UNITY_REVERSED "Put the files of each batch in the opposite order" OFF)

function(vantor_unity name)
  if(NOT VANTOR_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${name} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE 16)
  # A test's fixture in an anonymous namespace is a base of the test's class: one file's own affair, which
  # GCC warns of once another file of the batch holds the fixture.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${name} PRIVATE -Wno-subobject-linkage)
  endif()
  get_target_property(srcs ${name} SOURCES)
  foreach(src IN LISTS srcs)
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${src})
    if(relative IN_LIST VANTOR_COMPILED_ALONE)
      set_source_files_properties(${src} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
  endforeach()
  # A file of a batch also sees what the files before it included: one that uses a class its own includes
  # only declare compiles there, and not alone (-DVANTOR_UNITY_BUILD=OFF). The sanitizer run
  # (scripts/test --sanitize) builds the same batches with their files in the opposite order: a file that
  # leans on what a file before it included has that file after it there, and fails unless a file on its
  # other side includes the same. (Compiling every file alone besides takes more than the whole build.)
  if(VANTOR_UNITY_REVERSED)
    # Once the files added to the target later (tests/CMakeLists.txt) are in; the deferred call reads its
    # arguments only when it runs, so the target's name is written into it now.
    cmake_language(EVAL CODE "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]]
                                             CALL vantor_reverse_batches [[${name}]])")
  endif()
endfunction()

# The target's batches of 16 files as CMake forms them (in the order of its sources, leaving out the files
# compiled alone), each with its files in the opposite order.
function(vantor_reverse_batches name)
  get_target_property(srcs ${name} SOURCES)
  get_target_property(dir ${name} SOURCE_DIR)
  set(batched)
  set(others)
  foreach(src IN LISTS srcs)
    if(NOT IS_ABSOLUTE ${src})
      set(src ${dir}/${src})
    endif()
    file(RELATIVE_PATH relative ${CMAKE_SOURCE_DIR} ${src})
    if(src MATCHES "\\.cpp$" AND NOT relative IN_LIST VANTOR_COMPILED_ALONE)
      list(APPEND batched ${src})
    else()
      list(APPEND others ${src})
    endif()
  endforeach()
  if(NOT batched)
    return()
  endif()
  set(order)
  list(LENGTH batched count)
  math(EXPR last "${count} - 1")
  foreach(first RANGE 0 ${last} 16)
    list(SUBLIST batched ${first} 16 batch)
    list(REVERSE batch)
    list(APPEND order ${batch})
  endforeach()
  set_property(TARGET ${name} PROPERTY SOURCES ${order} ${others})
endfunction()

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
  set_property(GLOBAL APPEND PROPERTY VANTOR_LIBRARIES ${name})
  target_include_directories(${name} PUBLIC ${CMAKE_SOURCE_DIR}/src)
  target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  target_precompile_headers(${name} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/vantor_pch.h)
  vantor_unity(${name})
endfunction()

# One GoogleTest program per test folder, run by CTest both ways: every test case as its own process
# (each gets its own temporary folder, settings file and database), and the whole program as one
# process, where tests/common/test_main.cpp gives each test a fresh folder and settings of its own.
# A missing folder or dependency stops the configuration, as for the libraries. A list of folders
# (the site model's test rooms) makes one program.
function(vantor_tests name dir)
  cmake_parse_arguments(ARG "WIDGETS" "SHARDS" "DEPS" ${ARGN})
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
  vantor_unity(${name})
  target_compile_definitions(${name} PRIVATE VANTOR_SOURCE_DIR="${CMAKE_SOURCE_DIR}"
                                             VANTOR_BINARY_DIR="${CMAKE_BINARY_DIR}")
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 300)
  # A long program runs whole as SHARDS runs of every SHARDS-th test each (the test main's --shard): each
  # ends within the time-out even when the sanitizers and a loaded machine make it several times slower.
  if(NOT ARG_SHARDS OR ARG_SHARDS EQUAL 1)
    add_test(NAME ${name}.WholeProgram COMMAND ${name})
    set(whole ${name}.WholeProgram)
  else()
    set(whole)
    foreach(i RANGE 1 ${ARG_SHARDS})
      add_test(NAME ${name}.WholeProgram.${i}of${ARG_SHARDS} COMMAND ${name} --shard=${i}/${ARG_SHARDS})
      list(APPEND whole ${name}.WholeProgram.${i}of${ARG_SHARDS})
    endforeach()
  endif()
  set_tests_properties(${whole} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" TIMEOUT 900
                                           LABELS whole_program)
endfunction()
