
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/tests/platform/BitmapDataTest.cpp" "tests/platform/CMakeFiles/platform_tests.dir/BitmapDataTest.cpp.o" "gcc" "tests/platform/CMakeFiles/platform_tests.dir/BitmapDataTest.cpp.o.d"
  "/work/wt/platcore/tests/platform/BlendTest.cpp" "tests/platform/CMakeFiles/platform_tests.dir/BlendTest.cpp.o" "gcc" "tests/platform/CMakeFiles/platform_tests.dir/BlendTest.cpp.o.d"
  "/work/wt/platcore/tests/platform/DisplayListTest.cpp" "tests/platform/CMakeFiles/platform_tests.dir/DisplayListTest.cpp.o" "gcc" "tests/platform/CMakeFiles/platform_tests.dir/DisplayListTest.cpp.o.d"
  "/work/wt/platcore/tests/platform/EventTest.cpp" "tests/platform/CMakeFiles/platform_tests.dir/EventTest.cpp.o" "gcc" "tests/platform/CMakeFiles/platform_tests.dir/EventTest.cpp.o.d"
  "/work/wt/platcore/tests/platform/RendererTest.cpp" "tests/platform/CMakeFiles/platform_tests.dir/RendererTest.cpp.o" "gcc" "tests/platform/CMakeFiles/platform_tests.dir/RendererTest.cpp.o.d"
  "/work/wt/platcore/tests/platform/TweenTest.cpp" "tests/platform/CMakeFiles/platform_tests.dir/TweenTest.cpp.o" "gcc" "tests/platform/CMakeFiles/platform_tests.dir/TweenTest.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/platform/CMakeFiles/platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
