# CMake generated Testfile for 
# Source directory: /work/wt/platcore/bench/platform
# Build directory: /work/wt/platcore/build-asan/bench/platform
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
