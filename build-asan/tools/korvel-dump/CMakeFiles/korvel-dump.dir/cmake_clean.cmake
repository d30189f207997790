file(REMOVE_RECURSE
  "CMakeFiles/korvel-dump.dir/main.cpp.o"
  "CMakeFiles/korvel-dump.dir/main.cpp.o.d"
  "korvel-dump"
  "korvel-dump.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/korvel-dump.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
