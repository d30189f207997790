
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/code/ApplicationMain.cpp" "code/CMakeFiles/shell.dir/ApplicationMain.cpp.o" "gcc" "code/CMakeFiles/shell.dir/ApplicationMain.cpp.o.d"
  "/work/wt/platcore/code/DemoScreen.cpp" "code/CMakeFiles/shell.dir/DemoScreen.cpp.o" "gcc" "code/CMakeFiles/shell.dir/DemoScreen.cpp.o.d"
  "/work/wt/platcore/code/DocumentClass.cpp" "code/CMakeFiles/shell.dir/DocumentClass.cpp.o" "gcc" "code/CMakeFiles/shell.dir/DocumentClass.cpp.o.d"
  "/work/wt/platcore/code/Main.cpp" "code/CMakeFiles/shell.dir/Main.cpp.o" "gcc" "code/CMakeFiles/shell.dir/Main.cpp.o.d"
  "/work/wt/platcore/code/ManifestResources.cpp" "code/CMakeFiles/shell.dir/ManifestResources.cpp.o" "gcc" "code/CMakeFiles/shell.dir/ManifestResources.cpp.o.d"
  "/work/wt/platcore/code/State.cpp" "code/CMakeFiles/shell.dir/State.cpp.o" "gcc" "code/CMakeFiles/shell.dir/State.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/platform/CMakeFiles/platform.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
