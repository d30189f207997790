# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tests/assets
# Build directory: /work/wt/platcore/build-asan/tests/assets
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[assets_tests]=] "/work/wt/platcore/build-asan/tests/assets/assets_tests")
set_tests_properties([=[assets_tests]=] PROPERTIES  TIMEOUT "600" WORKING_DIRECTORY "/work/wt/platcore/build-asan/tests/assets" _BACKTRACE_TRIPLES "/work/wt/platcore/cmake/QxTesting.cmake;16;add_test;/work/wt/platcore/tests/assets/CMakeLists.txt;7;qx_add_test;/work/wt/platcore/tests/assets/CMakeLists.txt;0;")
