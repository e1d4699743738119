# Wine's report of an unhandled exception in a test process. The crash debugger it starts may end
# the process with exit code 0, so ctest would count a crashed test as passed: the report fails it.
set(GV_CRASH_REPORT "wine: Unhandled ")

# gv_add_test(NAME SOURCES... [LIBS libs...] [GUI] [TIMEOUT s])
# One test binary = one ctest entry, run under Wine in the build's private prefix.
function(gv_add_test name)
  cmake_parse_arguments(T "GUI" "TIMEOUT" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES} ${T_UNPARSED_ARGUMENTS})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set(labels wine)
  if(T_GUI)
    list(APPEND labels gui)
  endif()
  set_tests_properties(${name} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${labels}"
    FAIL_REGULAR_EXPRESSION "${GV_CRASH_REPORT}"
    ENVIRONMENT "WINEPREFIX=${GV_WINEPREFIX};WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;GV_OUT=${GV_OUT}")
  if(T_GUI)
    # Window tests share one display: one at a time, so no window covers another's screenshot or
    # takes its focus. Callers add their own locks with APPEND.
    set_property(TEST ${name} APPEND PROPERTY RESOURCE_LOCK gv_display)
  endif()
endfunction()

# Path of a build output as Windows (Wine) sees it: Wine maps / to drive Z:.
function(gv_wine_path out path)
  string(REPLACE "/" "\\\\" p "${path}")
  set(${out} "Z:${p}" PARENT_SCOPE)
endfunction()

# A static library from every .cpp of the calling folder (an INTERFACE library while it has none).
function(gv_folder_library name)
  cmake_parse_arguments(L "" "" "LIBS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(srcs)
    add_library(${name} STATIC ${srcs})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${L_LIBS})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${L_LIBS})
  endif()
endfunction()

# One test binary per test_*.cpp of the calling folder, named <prefix>_<file stem>, linked with LIBS.
# Files listed in EXCLUDE are left for the folder's own gv_add_test calls.
function(gv_glob_tests prefix)
  cmake_parse_arguments(G "" "" "LIBS;EXCLUDE" ${ARGN})
  file(GLOB tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  foreach(t ${tests})
    get_filename_component(stem ${t} NAME_WE)
    get_filename_component(fname ${t} NAME)
    if(fname IN_LIST G_EXCLUDE)
      continue()
    endif()
    gv_add_test(${prefix}_${stem} SOURCES ${t} LIBS ${G_LIBS})
  endforeach()
endfunction()

# gv_add_isolated_test(NAME SOURCES... [LIBS libs...] [DEPENDS targets...])
# A test that runs in a throwaway prefix of its own (tests/ui/isolated_prefix.sh): tests that
# start gatevane.exe in a mode (which resets users, deletes the machine's keys and registers the
# library) or write the machine's program key for real, so the tests beside them never see it.
function(gv_add_isolated_test name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  set_target_properties(${name} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests-bin)
  if(T_DEPENDS)
    add_dependencies(${name} ${T_DEPENDS})
  endif()
  add_test(NAME ${name} COMMAND bash ${PROJECT_SOURCE_DIR}/tests/ui/isolated_prefix.sh ${GV_WINEPREFIX}
    ${CMAKE_CROSSCOMPILING_EMULATOR} $<TARGET_FILE:${name}> --gtest_color=no)
  set_tests_properties(${name} PROPERTIES TIMEOUT 300 LABELS "wine;gui"
    ENVIRONMENT "WINEDEBUG=-all;WINEDLLOVERRIDES=mscoree,mshtml=;GV_OUT=${GV_OUT};GV_I686_OUT=${GV_I686_OUT};GV_TESTS_BIN=${CMAKE_BINARY_DIR}/tests-bin"
    FAIL_REGULAR_EXPRESSION "${GV_CRASH_REPORT}"
    RESOURCE_LOCK gv_display)
endfunction()
