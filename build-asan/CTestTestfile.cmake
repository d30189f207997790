# CMake generated Testfile for 
# Source directory: /work/wt/platcore
# Build directory: /work/wt/platcore/build-asan
# 
# This file includes the relevant testing commands required for 
# testing this directory and lists subdirectories to be tested as well.
subdirs("platform/native")
subdirs("platform")
subdirs("korvel")
subdirs("code")
subdirs("tools/korvel-dump")
subdirs("tests/application")
subdirs("tests/assets")
subdirs("tests/e2e")
subdirs("tests/platform")
subdirs("tests/shell")
subdirs("tests/sound")
subdirs("bench/platform")
