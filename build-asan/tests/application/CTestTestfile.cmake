# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tests/application
# Build directory: /work/wt/platcore/build-asan/tests/application
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[application_tests]=] "/work/wt/platcore/build-asan/tests/application/application_tests")
set_tests_properties([=[application_tests]=] PROPERTIES  TIMEOUT "120" WORKING_DIRECTORY "/work/wt/platcore/build-asan/tests/application" _BACKTRACE_TRIPLES "/work/wt/platcore/cmake/QxTesting.cmake;16;add_test;/work/wt/platcore/tests/application/CMakeLists.txt;8;qx_add_test;/work/wt/platcore/tests/application/CMakeLists.txt;0;")
