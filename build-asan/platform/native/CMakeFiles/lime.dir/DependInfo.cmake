
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/platform/native/LimeCodecs.cpp" "platform/native/CMakeFiles/lime.dir/LimeCodecs.cpp.o" "gcc" "platform/native/CMakeFiles/lime.dir/LimeCodecs.cpp.o.d"
  "/work/wt/platcore/platform/native/LimeEvents.cpp" "platform/native/CMakeFiles/lime.dir/LimeEvents.cpp.o" "gcc" "platform/native/CMakeFiles/lime.dir/LimeEvents.cpp.o.d"
  "/work/wt/platcore/platform/native/LimeSystem.cpp" "platform/native/CMakeFiles/lime.dir/LimeSystem.cpp.o" "gcc" "platform/native/CMakeFiles/lime.dir/LimeSystem.cpp.o.d"
  "/work/wt/platcore/platform/native/LimeWindow.cpp" "platform/native/CMakeFiles/lime.dir/LimeWindow.cpp.o" "gcc" "platform/native/CMakeFiles/lime.dir/LimeWindow.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  "/work/wt/platcore/build-asan/platform/native/codecs/CMakeFiles/lime_codecs.dir/DependInfo.cmake"
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
