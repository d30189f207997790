// In-memory images and objects for the level loader tests.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "code/game/GameMap.h"

namespace game::test {

// What the loader tests place instead of the game's objects: a plain world sprite
// without an image that records what the entry asked for.
class PlacedObject : public raycaster::Sprite {
public:
    explicit PlacedObject(LevelObjectKind kind) : kind(kind) {}
    const LevelObjectKind kind;
};

inline std::shared_ptr<raycaster::Sprite> makePlacedObject(LevelObjectKind kind) {
    return std::make_shared<PlacedObject>(kind);
}

// Images by asset path, shared like the platform's cache; records every request.
struct FakeImages {
    std::map<std::string, std::shared_ptr<platform::BitmapData>> files;
    std::vector<std::string> requests;

    FakeImages() {
        for (const char* name : {"bricks.png", "stone.png", "floor.png", "ceiling.png", "metal.png"})
            files[std::string("assets/textures/") + name] = std::make_shared<platform::BitmapData>(4, 4);
    }
    std::shared_ptr<platform::BitmapData> at(const std::string& name) const {
        auto it = files.find("assets/textures/" + name);
        return it == files.end() ? nullptr : it->second;
    }
    LevelSources sources() {
        return {[this](const std::string& path) -> std::shared_ptr<platform::BitmapData> {
                    requests.push_back(path);
                    auto it = files.find(path);
                    return it == files.end() ? nullptr : it->second;
                },
                makePlacedObject};
    }
};

inline std::shared_ptr<GameMap> load(const std::string& text, FakeImages& images) {
    return GameMap::fromJson(text, "test.json", images.sources());
}

}  // namespace game::test
