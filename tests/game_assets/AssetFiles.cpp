// The game's asset list, as the play screen, the world objects, the menus and the end
// screens name them.
#include "tests/game_assets/AssetFiles.h"

#include <fstream>
#include <iterator>

namespace assettest {

// The lambda runs once, on the first call, to fill a function-local static. Every later call
// returns that same vector by reference.
const std::vector<std::string>& requiredAssets() {
    static const std::vector<std::string> list = [] {
        std::vector<std::string> v = {
            "assets/levels/level1.json",
            "assets/levels/menu.json",
            "assets/textures/bricks.png",
            "assets/textures/floor.png",
            "assets/textures/ceiling.png",
            "assets/textures/metal.png",
            "assets/sprites/coin.aseprite",
            "assets/sprites/ghost.aseprite",
            "assets/sprites/bomb.aseprite",
            "assets/sprites/explosion.ase",
            "assets/sprites/bomb.png",
            "assets/ui/labels.aseprite",
            "assets/ui/instructions_kb.aseprite",
            "assets/ui/instructions_gp.aseprite",
            "assets/ui/died.png",
            "assets/ui/survived.png",
            "assets/sound/ambience.ogg",
            "assets/sound/chase_music.ogg",
            "assets/sound/piano_hit.ogg",
            "assets/sound/step_1.ogg",
            "assets/sound/step_2.ogg",
            "assets/sound/coin.ogg",
            "assets/sound/fuse.ogg",
            "assets/sound/explosion.ogg",
            "assets/sound/ghost_scream.ogg",
            "assets/sound/died.ogg",
        };
        // Adds ghost_1.ogg through ghost_6.ogg by number, so the list ends up with the 26 literal
        // paths plus these 6, 32 paths in all.
        for (int n = 1; n <= 6; ++n) v.push_back("assets/sound/ghost_" + std::to_string(n) + ".ogg");
        return v;
    }();
    return list;
}

// Joins the compile-time run folder and the relative path with a single slash, so assetPath is
// expected to start without one.
std::string runPath(const std::string& assetPath) { return std::string(QX_RUNTIME_DIR) + "/" + assetPath; }

std::vector<uint8_t> readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Binary mode keeps bytes as they are on disk. The iterator pair reads up to end of file, and
    // a file that cannot be opened yields an empty vector instead of an exception.
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Reads in the same way as readBytes, but into a string for JSON text, with no newline
// translation.
std::string readText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

}  // namespace assettest
