
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/tests/shell/FrameLoopTest.cpp" "tests/shell/CMakeFiles/shell_tests.dir/FrameLoopTest.cpp.o" "gcc" "tests/shell/CMakeFiles/shell_tests.dir/FrameLoopTest.cpp.o.d"
  "/work/wt/platcore/tests/shell/StateTest.cpp" "tests/shell/CMakeFiles/shell_tests.dir/StateTest.cpp.o" "gcc" "tests/shell/CMakeFiles/shell_tests.dir/StateTest.cpp.o.d"
  "/work/wt/platcore/tests/shell/VirtualPadShellTest.cpp" "tests/shell/CMakeFiles/shell_tests.dir/VirtualPadShellTest.cpp.o" "gcc" "tests/shell/CMakeFiles/shell_tests.dir/VirtualPadShellTest.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/code/CMakeFiles/shell.dir/DependInfo.cmake"
  "/work/wt/platcore/build-asan/platform/CMakeFiles/platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
