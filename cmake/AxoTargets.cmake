# Shared helpers for AXO's targets.

# axo_subdirectory(<dir>): a folder of the build lists; one without a CMakeLists.txt (misspelt,
# moved, not there yet) stops the configuration instead of leaving its targets out unnoticed.
function(axo_subdirectory dir)
  if(NOT EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt)
    message(FATAL_ERROR
      "${CMAKE_CURRENT_SOURCE_DIR}/${dir}: listed as a folder of the build, but has no CMakeLists.txt")
  endif()
  add_subdirectory(${dir})
endfunction()

# Plug-in code keeps its symbols to itself: a module exports only axo_plugin_entry, and the static
# libraries linked into it define nothing the host or another module could bind to.
function(axo_hide_plugin_symbols target)
  set_target_properties(${target} PROPERTIES
    CXX_VISIBILITY_PRESET hidden C_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()

# axo_add_plugin_library(<name> SOURCES ... [LIBS ...] [PRIVATE_LIBS ...] [KEEPS_MODULE_MAPPED]):
# plug-in code as a static library, so that tests, fuzzers and benchmarks link the code the module
# links. KEEPS_MODULE_MAPPED: a library it links keeps process-wide state that must outlive
# dlclose (libsoxr's filter caches, and the thread-local state of the OpenMP runtime it brings), so
# every module linking this one stays mapped after the host frees it.
function(axo_add_plugin_library name)
  cmake_parse_arguments(L "KEEPS_MODULE_MAPPED" "" "SOURCES;LIBS;PRIVATE_LIBS" ${ARGN})
  add_library(${name} STATIC ${L_SOURCES})
  target_link_libraries(${name} PUBLIC axo_plugin_api ${L_LIBS} PRIVATE ${L_PRIVATE_LIBS})
  axo_hide_plugin_symbols(${name})
  if(L_KEEPS_MODULE_MAPPED)
    target_link_options(${name} INTERFACE
      $<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,MODULE_LIBRARY>:-Wl,-z,nodelete>)
  endif()
endfunction()

# axo_add_plugin(<name> SOURCES ... LIBS ...): a plug-in module ext/<name>.so that exports only
# axo_plugin_entry and cannot reach into host symbols.
function(axo_add_plugin name)
  cmake_parse_arguments(P "" "OUTPUT_DIR" "SOURCES;LIBS" ${ARGN})
  if(NOT P_OUTPUT_DIR)
    set(P_OUTPUT_DIR ${AXO_EXT_DIR})
  endif()
  add_library(${name} MODULE ${P_SOURCES})
  target_link_libraries(${name} PRIVATE axo_plugin_api ${P_LIBS})
  set_target_properties(${name} PROPERTIES
    PREFIX "" SUFFIX ".so" LIBRARY_OUTPUT_DIRECTORY ${P_OUTPUT_DIR})
  axo_hide_plugin_symbols(${name})
  # The static libraries' symbols stay inside the module as well.
  target_link_options(${name} PRIVATE -Wl,--exclude-libs,ALL)
  if(NOT AXO_SANITIZE AND NOT AXO_TSAN)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
  # The plug-ins built into the program's ext/ are the shipped ones; test plug-ins name a folder
  # of their own and never install.
  if(P_OUTPUT_DIR STREQUAL AXO_EXT_DIR)
    install(TARGETS ${name} LIBRARY DESTINATION ${AXO_INSTALL_PROGRAM_DIR}/ext)
  endif()
endfunction()

# axo_add_test(<name> SOURCES ... LIBS ... [LABELS ...]): one GoogleTest binary; LABELS "asan" and
# "tsan" pick the tests that the sanitizer passes of test.sh build and run.
function(axo_add_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gmock GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  gtest_discover_tests(${name} PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen" DISCOVERY_TIMEOUT 60)
  if(T_LABELS)
    # Set once the tests are known: through the discovery's PROPERTIES a second label would be
    # taken for a property name.
    set(labels_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_labels.cmake)
    file(WRITE ${labels_file}
      "if(${name}_TESTS)\n  set_tests_properties(\${${name}_TESTS} PROPERTIES LABELS \"${T_LABELS}\")\nendif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${labels_file})
  endif()
endfunction()
