# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tests/platform
# Build directory: /work/wt/platcore/build-asan/tests/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[platform_tests]=] "/work/wt/platcore/build-asan/tests/platform/platform_tests")
set_tests_properties([=[platform_tests]=] PROPERTIES  TIMEOUT "600" WORKING_DIRECTORY "/work/wt/platcore/build-asan/tests/platform" _BACKTRACE_TRIPLES "/work/wt/platcore/cmake/QxTesting.cmake;16;add_test;/work/wt/platcore/tests/platform/CMakeLists.txt;3;qx_add_test;/work/wt/platcore/tests/platform/CMakeLists.txt;0;")
