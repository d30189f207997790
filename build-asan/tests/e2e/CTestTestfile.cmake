# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tests/e2e
# Build directory: /work/wt/platcore/build-asan/tests/e2e
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[shell_e2e]=] "/work/wt/platcore/tests/e2e/e2e.sh" "/work/wt/platcore/build-asan/run")
set_tests_properties([=[shell_e2e]=] PROPERTIES  LABELS "e2e" TIMEOUT "120" _BACKTRACE_TRIPLES "/work/wt/platcore/tests/e2e/CMakeLists.txt;2;add_test;/work/wt/platcore/tests/e2e/CMakeLists.txt;0;")
