
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/korvel/ByteInput.cpp" "korvel/CMakeFiles/korvel.dir/ByteInput.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/ByteInput.cpp.o.d"
  "/work/wt/platcore/korvel/Frame.cpp" "korvel/CMakeFiles/korvel.dir/Frame.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/Frame.cpp.o.d"
  "/work/wt/platcore/korvel/FrameHeader.cpp" "korvel/CMakeFiles/korvel.dir/FrameHeader.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/FrameHeader.cpp.o.d"
  "/work/wt/platcore/korvel/Inflate.cpp" "korvel/CMakeFiles/korvel.dir/Inflate.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/Inflate.cpp.o.d"
  "/work/wt/platcore/korvel/Korvel.cpp" "korvel/CMakeFiles/korvel.dir/Korvel.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/Korvel.cpp.o.d"
  "/work/wt/platcore/korvel/KorvelHeader.cpp" "korvel/CMakeFiles/korvel.dir/KorvelHeader.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/KorvelHeader.cpp.o.d"
  "/work/wt/platcore/korvel/Trace.cpp" "korvel/CMakeFiles/korvel.dir/Trace.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/Trace.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/CelChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/CelChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/CelChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/CelExtraChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/CelExtraChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/CelExtraChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/Chunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/Chunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/Chunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/ChunkHeader.cpp" "korvel/CMakeFiles/korvel.dir/chunks/ChunkHeader.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/ChunkHeader.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/ChunkType.cpp" "korvel/CMakeFiles/korvel.dir/chunks/ChunkType.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/ChunkType.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/ColorProfileChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/ColorProfileChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/ColorProfileChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/LayerChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/LayerChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/LayerChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/MaskChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/MaskChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/MaskChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/OldPaleteChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/OldPaleteChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/OldPaleteChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/PaletteChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/PaletteChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/PaletteChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/SliceChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/SliceChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/SliceChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/TagsChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/TagsChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/TagsChunk.cpp.o.d"
  "/work/wt/platcore/korvel/chunks/UserDataChunk.cpp" "korvel/CMakeFiles/korvel.dir/chunks/UserDataChunk.cpp.o" "gcc" "korvel/CMakeFiles/korvel.dir/chunks/UserDataChunk.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
