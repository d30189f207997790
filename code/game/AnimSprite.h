// A world sprite whose image is the current frame of its own sprite player. Each
// sprite file is read and parsed once per process: the first sprite made from a path
// keeps its player in korvelCache, and every later sprite of that path spawns its
// player from that one, sharing the parsed file and the frame pictures. No world
// player advances itself; update advances it in whole milliseconds.
#pragma once

#include <map>
#include <memory>
#include <string>

#include "code/game/GameSprite.h"
#include "lumora/Lumora.h"

namespace game {

class AnimSprite : public GameSprite {
public:
    // Throws MissingAsset when the file is missing, UnreadableAsset when the system
    // will not let it be read, DamagedAsset (with the reader's reason) when the reader
    // refuses it.
    explicit AnimSprite(const std::string& path, double x = 0, double y = 0);

    // This sprite's own player; never none.
    std::shared_ptr<lumora::Lumora> lumora;
    // One player per asset path, the first made for it; never cleared.
    static inline std::map<std::string, std::shared_ptr<lumora::Lumora>> korvelCache;
    // The player of path in korvelCache, read and parsed first when it is not there
    // yet; throws as the constructor does.
    static const std::shared_ptr<lumora::Lumora>& load(const std::string& path);

    // The player's current frame.
    std::shared_ptr<platform::BitmapData> get_bitmapData() const override;
    // Advances the player by dt in whole milliseconds (the fraction is dropped).
    void update(double dt) override;
};

}  // namespace game
