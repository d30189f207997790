
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/tests/application/DispatchTest.cpp" "tests/application/CMakeFiles/application_tests.dir/DispatchTest.cpp.o" "gcc" "tests/application/CMakeFiles/application_tests.dir/DispatchTest.cpp.o.d"
  "/work/wt/platcore/tests/application/LoaderTest.cpp" "tests/application/CMakeFiles/application_tests.dir/LoaderTest.cpp.o" "gcc" "tests/application/CMakeFiles/application_tests.dir/LoaderTest.cpp.o.d"
  "/work/wt/platcore/tests/application/VirtualPadTest.cpp" "tests/application/CMakeFiles/application_tests.dir/VirtualPadTest.cpp.o" "gcc" "tests/application/CMakeFiles/application_tests.dir/VirtualPadTest.cpp.o.d"
  "/work/wt/platcore/tests/application/WindowOptionsTest.cpp" "tests/application/CMakeFiles/application_tests.dir/WindowOptionsTest.cpp.o" "gcc" "tests/application/CMakeFiles/application_tests.dir/WindowOptionsTest.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/platform/CMakeFiles/platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
