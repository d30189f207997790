file(REMOVE_RECURSE
  "CMakeFiles/shell_tests.dir/FrameLoopTest.cpp.o"
  "CMakeFiles/shell_tests.dir/FrameLoopTest.cpp.o.d"
  "CMakeFiles/shell_tests.dir/StateTest.cpp.o"
  "CMakeFiles/shell_tests.dir/StateTest.cpp.o.d"
  "CMakeFiles/shell_tests.dir/VirtualPadShellTest.cpp.o"
  "CMakeFiles/shell_tests.dir/VirtualPadShellTest.cpp.o.d"
  "shell_tests"
  "shell_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/shell_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
