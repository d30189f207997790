
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/tests/assets/AssetsTest.cpp" "tests/assets/CMakeFiles/assets_tests.dir/AssetsTest.cpp.o" "gcc" "tests/assets/CMakeFiles/assets_tests.dir/AssetsTest.cpp.o.d"
  "/work/wt/platcore/tests/assets/PngTest.cpp" "tests/assets/CMakeFiles/assets_tests.dir/PngTest.cpp.o" "gcc" "tests/assets/CMakeFiles/assets_tests.dir/PngTest.cpp.o.d"
  "/work/wt/platcore/tests/sound/VorbisEncode.cpp" "tests/assets/CMakeFiles/assets_tests.dir/__/sound/VorbisEncode.cpp.o" "gcc" "tests/assets/CMakeFiles/assets_tests.dir/__/sound/VorbisEncode.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/platform/CMakeFiles/platform.dir/DependInfo.cmake"
  "/work/wt/platcore/build-asan/platform/native/codecs/CMakeFiles/lime_codecs.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
