
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/platform/native/codecs/CodecError.cpp" "platform/native/codecs/CMakeFiles/lime_codecs.dir/CodecError.cpp.o" "gcc" "platform/native/codecs/CMakeFiles/lime_codecs.dir/CodecError.cpp.o.d"
  "/work/wt/platcore/platform/native/codecs/Ogg.cpp" "platform/native/codecs/CMakeFiles/lime_codecs.dir/Ogg.cpp.o" "gcc" "platform/native/codecs/CMakeFiles/lime_codecs.dir/Ogg.cpp.o.d"
  "/work/wt/platcore/platform/native/codecs/Png.cpp" "platform/native/codecs/CMakeFiles/lime_codecs.dir/Png.cpp.o" "gcc" "platform/native/codecs/CMakeFiles/lime_codecs.dir/Png.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
