# CMake generated Testfile for 
# Source directory: /work/wt/platcore/tools/korvel-dump
# Build directory: /work/wt/platcore/build-asan/tools/korvel-dump
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
