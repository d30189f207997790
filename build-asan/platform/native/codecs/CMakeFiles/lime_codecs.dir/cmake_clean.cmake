file(REMOVE_RECURSE
  "CMakeFiles/lime_codecs.dir/CodecError.cpp.o"
  "CMakeFiles/lime_codecs.dir/CodecError.cpp.o.d"
  "CMakeFiles/lime_codecs.dir/Ogg.cpp.o"
  "CMakeFiles/lime_codecs.dir/Ogg.cpp.o.d"
  "CMakeFiles/lime_codecs.dir/Png.cpp.o"
  "CMakeFiles/lime_codecs.dir/Png.cpp.o.d"
  "liblime_codecs.a"
  "liblime_codecs.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/lime_codecs.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
