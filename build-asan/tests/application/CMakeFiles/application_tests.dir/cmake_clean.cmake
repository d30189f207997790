file(REMOVE_RECURSE
  "CMakeFiles/application_tests.dir/DispatchTest.cpp.o"
  "CMakeFiles/application_tests.dir/DispatchTest.cpp.o.d"
  "CMakeFiles/application_tests.dir/LoaderTest.cpp.o"
  "CMakeFiles/application_tests.dir/LoaderTest.cpp.o.d"
  "CMakeFiles/application_tests.dir/VirtualPadTest.cpp.o"
  "CMakeFiles/application_tests.dir/VirtualPadTest.cpp.o.d"
  "CMakeFiles/application_tests.dir/WindowOptionsTest.cpp.o"
  "CMakeFiles/application_tests.dir/WindowOptionsTest.cpp.o.d"
  "application_tests"
  "application_tests.pdb"
)

# Per-language clean rules from dependency scanning.
foreach(lang CXX)
  include(CMakeFiles/application_tests.dir/cmake_clean_${lang}.cmake OPTIONAL)
endforeach()
