# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tests/shell
# Build directory: /work/wt/platcore/build-asan/tests/shell
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[shell_tests]=] "/work/wt/platcore/build-asan/tests/shell/shell_tests")
set_tests_properties([=[shell_tests]=] PROPERTIES  TIMEOUT "120" WORKING_DIRECTORY "/work/wt/platcore/build-asan/tests/shell" _BACKTRACE_TRIPLES "/work/wt/platcore/cmake/QxTesting.cmake;16;add_test;/work/wt/platcore/tests/shell/CMakeLists.txt;3;qx_add_test;/work/wt/platcore/tests/shell/CMakeLists.txt;0;")
