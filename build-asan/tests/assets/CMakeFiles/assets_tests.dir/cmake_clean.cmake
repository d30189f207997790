file(REMOVE_RECURSE
  "CMakeFiles/assets_tests.dir/AssetsTest.cpp.o"
  "CMakeFiles/assets_tests.dir/AssetsTest.cpp.o.d"
  "CMakeFiles/assets_tests.dir/PngTest.cpp.o"
  "CMakeFiles/assets_tests.dir/PngTest.cpp.o.d"
  "CMakeFiles/assets_tests.dir/__/sound/VorbisEncode.cpp.o"
  "CMakeFiles/assets_tests.dir/__/sound/VorbisEncode.cpp.o.d"
  "assets_tests"
  "assets_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/assets_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
