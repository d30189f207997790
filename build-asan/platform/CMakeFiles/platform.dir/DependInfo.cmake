
# Consider dependencies only in project.
set(CMAKE_DEPENDS_IN_PROJECT_ONLY OFF)

# The set of languages for which implicit dependencies are needed:
set(CMAKE_DEPENDS_LANGUAGES
  )

# The set of dependency files which are needed:
set(CMAKE_DEPENDS_DEPENDENCY_FILES
  "/work/wt/platcore/platform/Application.cpp" "platform/CMakeFiles/platform.dir/Application.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Application.cpp.o.d"
  "/work/wt/platcore/platform/AssetLibrary.cpp" "platform/CMakeFiles/platform.dir/AssetLibrary.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/AssetLibrary.cpp.o.d"
  "/work/wt/platcore/platform/Assets.cpp" "platform/CMakeFiles/platform.dir/Assets.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Assets.cpp.o.d"
  "/work/wt/platcore/platform/BitmapData.cpp" "platform/CMakeFiles/platform.dir/BitmapData.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/BitmapData.cpp.o.d"
  "/work/wt/platcore/platform/Blend.cpp" "platform/CMakeFiles/platform.dir/Blend.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Blend.cpp.o.d"
  "/work/wt/platcore/platform/DisplayObject.cpp" "platform/CMakeFiles/platform.dir/DisplayObject.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/DisplayObject.cpp.o.d"
  "/work/wt/platcore/platform/DisplayObjectContainer.cpp" "platform/CMakeFiles/platform.dir/DisplayObjectContainer.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/DisplayObjectContainer.cpp.o.d"
  "/work/wt/platcore/platform/Event.cpp" "platform/CMakeFiles/platform.dir/Event.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Event.cpp.o.d"
  "/work/wt/platcore/platform/Gamepad.cpp" "platform/CMakeFiles/platform.dir/Gamepad.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Gamepad.cpp.o.d"
  "/work/wt/platcore/platform/Graphics.cpp" "platform/CMakeFiles/platform.dir/Graphics.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Graphics.cpp.o.d"
  "/work/wt/platcore/platform/Lib.cpp" "platform/CMakeFiles/platform.dir/Lib.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Lib.cpp.o.d"
  "/work/wt/platcore/platform/Log.cpp" "platform/CMakeFiles/platform.dir/Log.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Log.cpp.o.d"
  "/work/wt/platcore/platform/Mixer.cpp" "platform/CMakeFiles/platform.dir/Mixer.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Mixer.cpp.o.d"
  "/work/wt/platcore/platform/Native.cpp" "platform/CMakeFiles/platform.dir/Native.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Native.cpp.o.d"
  "/work/wt/platcore/platform/Png.cpp" "platform/CMakeFiles/platform.dir/Png.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Png.cpp.o.d"
  "/work/wt/platcore/platform/Preloader.cpp" "platform/CMakeFiles/platform.dir/Preloader.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Preloader.cpp.o.d"
  "/work/wt/platcore/platform/Renderer.cpp" "platform/CMakeFiles/platform.dir/Renderer.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Renderer.cpp.o.d"
  "/work/wt/platcore/platform/Sound.cpp" "platform/CMakeFiles/platform.dir/Sound.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Sound.cpp.o.d"
  "/work/wt/platcore/platform/SoundChannel.cpp" "platform/CMakeFiles/platform.dir/SoundChannel.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/SoundChannel.cpp.o.d"
  "/work/wt/platcore/platform/SoundData.cpp" "platform/CMakeFiles/platform.dir/SoundData.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/SoundData.cpp.o.d"
  "/work/wt/platcore/platform/SoundMixer.cpp" "platform/CMakeFiles/platform.dir/SoundMixer.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/SoundMixer.cpp.o.d"
  "/work/wt/platcore/platform/Stage.cpp" "platform/CMakeFiles/platform.dir/Stage.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Stage.cpp.o.d"
  "/work/wt/platcore/platform/System.cpp" "platform/CMakeFiles/platform.dir/System.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/System.cpp.o.d"
  "/work/wt/platcore/platform/Tween.cpp" "platform/CMakeFiles/platform.dir/Tween.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Tween.cpp.o.d"
  "/work/wt/platcore/platform/Window.cpp" "platform/CMakeFiles/platform.dir/Window.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/Window.cpp.o.d"
  "/work/wt/platcore/platform/WindowAttributes.cpp" "platform/CMakeFiles/platform.dir/WindowAttributes.cpp.o" "gcc" "platform/CMakeFiles/platform.dir/WindowAttributes.cpp.o.d"
  )

# Targets to which this target links.
set(CMAKE_TARGET_LINKED_INFO_FILES
  )

# Fortran module output directory.
set(CMAKE_Fortran_TARGET_MODULE_DIR "")
