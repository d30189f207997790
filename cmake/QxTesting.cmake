# qx_add_test(NAME <name> SOURCES <files...> [LIBS <libs...>] [LABELS <labels...>]
#             [WORKING_DIRECTORY <dir>] [TIMEOUT <seconds>])
# One GoogleTest executable per component, registered with CTest as one test each
# so that ctest -j spreads components over the cores.
# Labels in use: "e2e" (real window under Xvfb), "browser" (headless Chromium),
# "net" (real sockets on loopback); the sanitizer pass skips "browser".
find_package(GTest REQUIRED)

# The text of a test of the sample files that found no samples folder
# (tests/support/Samples.h): CTest then reports the test as skipped.
set(QX_SAMPLES_SKIPPED "sample folder missing, skipped")

function(qx_add_test)
  cmake_parse_arguments(T "" "NAME;WORKING_DIRECTORY;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  if(NOT T_WORKING_DIRECTORY)
    set(T_WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
  endif()
  add_test(NAME ${T_NAME} COMMAND ${T_NAME} WORKING_DIRECTORY ${T_WORKING_DIRECTORY})
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 600)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES TIMEOUT ${T_TIMEOUT})
  if(T_LABELS)
    set_tests_properties(${T_NAME} PROPERTIES LABELS "${T_LABELS}")
  endif()
endfunction()
