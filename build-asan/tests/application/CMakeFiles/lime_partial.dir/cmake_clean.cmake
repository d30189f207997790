file(REMOVE_RECURSE
  "CMakeFiles/lime_partial.dir/PartialModule.cpp.o"
  "CMakeFiles/lime_partial.dir/PartialModule.cpp.o.d"
  "partial/liblime.pdb"
  "partial/liblime.so"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/lime_partial.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
