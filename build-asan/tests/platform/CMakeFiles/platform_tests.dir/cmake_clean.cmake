file(REMOVE_RECURSE
  "CMakeFiles/platform_tests.dir/BitmapDataTest.cpp.o"
  "CMakeFiles/platform_tests.dir/BitmapDataTest.cpp.o.d"
  "CMakeFiles/platform_tests.dir/BlendTest.cpp.o"
  "CMakeFiles/platform_tests.dir/BlendTest.cpp.o.d"
  "CMakeFiles/platform_tests.dir/DisplayListTest.cpp.o"
  "CMakeFiles/platform_tests.dir/DisplayListTest.cpp.o.d"
  "CMakeFiles/platform_tests.dir/EventTest.cpp.o"
  "CMakeFiles/platform_tests.dir/EventTest.cpp.o.d"
  "CMakeFiles/platform_tests.dir/RendererTest.cpp.o"
  "CMakeFiles/platform_tests.dir/RendererTest.cpp.o.d"
  "CMakeFiles/platform_tests.dir/TweenTest.cpp.o"
  "CMakeFiles/platform_tests.dir/TweenTest.cpp.o.d"
  "platform_tests"
  "platform_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/platform_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
