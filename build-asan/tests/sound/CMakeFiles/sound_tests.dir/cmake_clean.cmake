file(REMOVE_RECURSE
  "CMakeFiles/sound_tests.dir/MixerTest.cpp.o"
  "CMakeFiles/sound_tests.dir/MixerTest.cpp.o.d"
  "CMakeFiles/sound_tests.dir/OggTest.cpp.o"
  "CMakeFiles/sound_tests.dir/OggTest.cpp.o.d"
  "CMakeFiles/sound_tests.dir/SoundChannelTest.cpp.o"
  "CMakeFiles/sound_tests.dir/SoundChannelTest.cpp.o.d"
  "CMakeFiles/sound_tests.dir/VorbisEncode.cpp.o"
  "CMakeFiles/sound_tests.dir/VorbisEncode.cpp.o.d"
  "sound_tests"
  "sound_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/sound_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
