# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tests/sound
# Build directory: /work/wt/platcore/build-asan/tests/sound
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
add_test([=[sound_tests]=] "/work/wt/platcore/build-asan/tests/sound/sound_tests")
set_tests_properties([=[sound_tests]=] PROPERTIES  TIMEOUT "600" WORKING_DIRECTORY "/work/wt/platcore/build-asan/tests/sound" _BACKTRACE_TRIPLES "/work/wt/platcore/cmake/QxTesting.cmake;16;add_test;/work/wt/platcore/tests/sound/CMakeLists.txt;6;qx_add_test;/work/wt/platcore/tests/sound/CMakeLists.txt;0;")
