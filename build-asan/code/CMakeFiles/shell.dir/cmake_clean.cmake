file(REMOVE_RECURSE
  "CMakeFiles/shell.dir/ApplicationMain.cpp.o"
  "CMakeFiles/shell.dir/ApplicationMain.cpp.o.d"
  "CMakeFiles/shell.dir/DemoScreen.cpp.o"
  "CMakeFiles/shell.dir/DemoScreen.cpp.o.d"
  "CMakeFiles/shell.dir/DocumentClass.cpp.o"
  "CMakeFiles/shell.dir/DocumentClass.cpp.o.d"
  "CMakeFiles/shell.dir/Main.cpp.o"
  "CMakeFiles/shell.dir/Main.cpp.o.d"
  "CMakeFiles/shell.dir/ManifestResources.cpp.o"
  "CMakeFiles/shell.dir/ManifestResources.cpp.o.d"
  "CMakeFiles/shell.dir/State.cpp.o"
  "CMakeFiles/shell.dir/State.cpp.o.d"
  "libshell.a"
  "libshell.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/shell.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
