
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/tests/sound/MixerTest.cpp" "tests/sound/CMakeFiles/sound_tests.dir/MixerTest.cpp.o" "gcc" "tests/sound/CMakeFiles/sound_tests.dir/MixerTest.cpp.o.d"
  "/work/wt/platcore/tests/sound/OggTest.cpp" "tests/sound/CMakeFiles/sound_tests.dir/OggTest.cpp.o" "gcc" "tests/sound/CMakeFiles/sound_tests.dir/OggTest.cpp.o.d"
  "/work/wt/platcore/tests/sound/SoundChannelTest.cpp" "tests/sound/CMakeFiles/sound_tests.dir/SoundChannelTest.cpp.o" "gcc" "tests/sound/CMakeFiles/sound_tests.dir/SoundChannelTest.cpp.o.d"
  "/work/wt/platcore/tests/sound/VorbisEncode.cpp" "tests/sound/CMakeFiles/sound_tests.dir/VorbisEncode.cpp.o" "gcc" "tests/sound/CMakeFiles/sound_tests.dir/VorbisEncode.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/platform/CMakeFiles/platform.dir/DependInfo.cmake"
  "/work/wt/platcore/build-asan/platform/native/codecs/CMakeFiles/lime_codecs.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
