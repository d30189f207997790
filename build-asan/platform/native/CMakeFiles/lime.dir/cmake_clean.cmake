file(REMOVE_RECURSE
  "../../run/liblime.pdb"
  "../../run/liblime.so"
  "CMakeFiles/lime.dir/LimeCodecs.cpp.o"
  "CMakeFiles/lime.dir/LimeCodecs.cpp.o.d"
  "CMakeFiles/lime.dir/LimeEvents.cpp.o"
  "CMakeFiles/lime.dir/LimeEvents.cpp.o.d"
  "CMakeFiles/lime.dir/LimeSystem.cpp.o"
  "CMakeFiles/lime.dir/LimeSystem.cpp.o.d"
  "CMakeFiles/lime.dir/LimeWindow.cpp.o"
  "CMakeFiles/lime.dir/LimeWindow.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/lime.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
