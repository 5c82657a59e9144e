# Helpers shared by the areas' CMakeLists.

# brivon_area(<name> SOURCES ... DEPENDS ... PRIVATE_DEPENDS ...): one static library per area,
# with moc on. DEPENDS are the areas and Qt modules its headers show to the areas above it;
# PRIVATE_DEPENDS the third-party libraries only its own sources use.
function(brivon_area name)
  cmake_parse_arguments(A "" "" "SOURCES;DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  add_library(${name} STATIC ${A_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON AUTOUIC ON AUTORCC ON)
  target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  # The platform layers (Qt Core alone, but for the widgets layer) and the on-air engine, which must
  # include no widget header, parse their own headers.
  if(BRIVON_PCH AND NOT (name MATCHES "^brivon_platform" AND NOT name STREQUAL "brivon_platform_ui")
     AND NOT name STREQUAL "brivon_onair_engine")
    target_precompile_headers(${name} REUSE_FROM brivon_src_pch)
  endif()
  target_link_libraries(${name} PUBLIC ${A_DEPENDS})
  if(A_PRIVATE_DEPENDS)
    target_link_libraries(${name} PRIVATE ${A_PRIVATE_DEPENDS})
  endif()
endfunction()

# brivon_link_all_areas(<target>): links every area library there is, the highest first, for the
# programs that hold the whole system (the studio and the benches that start it).
function(brivon_link_all_areas target)
  set(areas "")
  foreach(area IN LISTS BRIVON_AREAS)
    if(TARGET brivon_${area})
      list(PREPEND areas brivon_${area})
    endif()
  endforeach()
  # The web panel's own target belongs to the programs that hold the whole system.
  if(TARGET brivon_network_web)
    list(PREPEND areas brivon_network_web)
  endif()
  target_link_libraries(${target} PRIVATE ${areas})
endfunction()

# brivon_test(<name> SOURCES ... DEPENDS ... [LABELS ...] [LEAK_CHECK]): one GoogleTest program; its
# cases are found at test time. LEAK_CHECK turns LeakSanitizer on for its cases (for programs that
# run clean: Qt's widget stack keeps allocations to the end).
function(brivon_test name)
  cmake_parse_arguments(T "LEAK_CHECK;SERIAL" "TIMEOUT" "SOURCES;DEPENDS;LABELS" ${ARGN})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_executable(${name} ${T_SOURCES})
  set_target_properties(${name} PROPERTIES AUTOMOC ON RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests/bin)
  target_link_libraries(${name} PRIVATE brivon_testsupport ${T_DEPENDS})
  # Qt and GoogleTest parsed once, by the fixtures' library, for every test program.
  if(BRIVON_PCH)
    target_precompile_headers(${name} REUSE_FROM brivon_test_pch)
  endif()
  if(TARGET brivon_databases)
    add_dependencies(${name} brivon_databases)
  endif()
  set(_leaks)
  if(T_LEAK_CHECK)
    set(_leaks ENVIRONMENT_MODIFICATION "ASAN_OPTIONS=set:detect_leaks=1:abort_on_error=1")
  endif()
  # A test that compares what sounded in real time with what was logged runs alone: a suite run
  # in parallel beside it starves the studio it drives.
  set(_serial)
  if(T_SERIAL)
    set(_serial RUN_SERIAL TRUE)
  endif()
  # An empty LABELS value would take the next property's name as its label.
  set(_labels)
  if(T_LABELS)
    set(_labels LABELS "${T_LABELS}")
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    PROPERTIES TIMEOUT ${T_TIMEOUT} ${_serial} ENVIRONMENT "QT_QPA_PLATFORM=offscreen" ${_leaks}
               ${_labels})
endfunction()

# brivon_glob_area(<name> [FLAT] DEPENDS ... PRIVATE_DEPENDS ...): an area library from every
# source in the current folder and its sub-folders (FLAT: this folder only, for a folder whose
# sub-folders are areas of their own), so that new files need no CMake change.
function(brivon_glob_area name)
  cmake_parse_arguments(A "FLAT" "" "DEPENDS;PRIVATE_DEPENDS" ${ARGN})
  set(_patterns ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h
      ${CMAKE_CURRENT_SOURCE_DIR}/*.qrc)
  if(A_FLAT)
    file(GLOB _sources CONFIGURE_DEPENDS ${_patterns})
  else()
    file(GLOB_RECURSE _sources CONFIGURE_DEPENDS ${_patterns})
  endif()
  # An area whose first sources are still to come makes no library yet.
  set(_cpp ${_sources})
  list(FILTER _cpp INCLUDE REGEX "\\.cpp$")
  if(NOT _cpp)
    return()
  endif()
  brivon_area(${name} SOURCES ${_sources} DEPENDS ${A_DEPENDS} PRIVATE_DEPENDS ${A_PRIVATE_DEPENDS})
endfunction()

# brivon_glob_tests(PREFIX <area>_ DEPENDS ... [LABELS ...] [LEAK_CHECK]): one test program,
# <area>_tests, of every *Test.cpp in the current folder (one link per area, not one per file);
# ctest still runs each case on its own. Does nothing in a folder without tests.
function(brivon_glob_tests)
  cmake_parse_arguments(G "LEAK_CHECK" "PREFIX" "DEPENDS;LABELS" ${ARGN})
  file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*Test.cpp)
  if(NOT _tests)
    return()
  endif()
  set(_leaks)
  if(G_LEAK_CHECK)
    set(_leaks LEAK_CHECK)
  endif()
  brivon_test(${G_PREFIX}tests SOURCES ${_tests} DEPENDS ${G_DEPENDS} LABELS ${G_LABELS} ${_leaks})
endfunction()
