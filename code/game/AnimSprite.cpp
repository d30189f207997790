// Animated world sprites; see AnimSprite.h.
#include "code/game/AnimSprite.h"

#include <climits>

#include "code/SpriteAsset.h"

namespace game {

namespace {

std::shared_ptr<lumora::Lumora> playerFor(const std::string& path) {
    // A cached path spawns from the cached player and shares its parsed file; only the first
    // sprite of a path gets the cached player itself.
    if (auto it = AnimSprite::korvelCache.find(path); it != AnimSprite::korvelCache.end()) return it->second->spawn();
    return AnimSprite::load(path);
}

}  // namespace

AnimSprite::AnimSprite(const std::string& path, double x, double y) : GameSprite(nullptr, x, y), lumora(playerFor(path)) {}

const std::shared_ptr<lumora::Lumora>& AnimSprite::load(const std::string& path) {
    auto it = korvelCache.find(path);
    // When the read fails, requireSprite throws before emplace, so nothing is cached and a later
    // call tries again.
    if (it == korvelCache.end()) it = korvelCache.emplace(path, requireSprite(path, false)).first;
    return it->second;
}

std::shared_ptr<platform::BitmapData> AnimSprite::get_bitmapData() const {
    const auto& bitmap = lumora->bitmap();
    return bitmap ? bitmap->bitmapData() : nullptr;
}

void AnimSprite::update(double dt) {
    const double ms = dt * 1000.0;
    // Frame steps are never negative; a stall of weeks still fits.
    lumora->advance(ms >= double(INT_MAX) ? INT_MAX : (ms > 0 ? int(ms) : 0));
}

}  // namespace game
