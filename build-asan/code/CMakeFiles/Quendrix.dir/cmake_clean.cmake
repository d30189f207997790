file(REMOVE_RECURSE
  "../run/Quendrix"
  "../run/Quendrix.pdb"
  "CMakeFiles/Quendrix.dir/main.cpp.o"
  "CMakeFiles/Quendrix.dir/main.cpp.o.d"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/Quendrix.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
