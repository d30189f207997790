// World sprite base; see GameSprite.h.
#include "code/game/GameSprite.h"

#include <algorithm>

#include "code/raycaster/Raycaster.h"

namespace game {

namespace {
// The play screen's renderer is 40 columns wide; its centre serves a sprite that has
// left its renderer.
constexpr double DEFAULT_WIDTH = 40;
}  // namespace

GameSprite::GameSprite(std::shared_ptr<platform::BitmapData> image, double x, double y)
    : raycaster::Sprite(std::move(image), x, y) {}

void GameSprite::update(double) {}

platform::SoundTransform GameSprite::getSoundTransform() const {
    const double d = distance.value_or(0.0);
    const double volume = std::clamp((SOUND_DISTANCE - d) / SOUND_DISTANCE, 0.0, 1.0);
    return platform::SoundTransform(volume, positionalPan());
}

void GameSprite::transformSound(const std::shared_ptr<platform::SoundChannel>& channel) const {
    if (channel) channel->setSoundTransform(getSoundTransform());
}

double GameSprite::positionalPan() const {
    if (!distance) return 0.0;
    const raycaster::Raycaster* rc = get_raycaster();
    if (rc && rc->camera.position) {
        // The renderer's column of a sprite behind the camera is mirrored (its depth is
        // negative), so the side comes from the camera plane instead.
        const auto& cam = rc->camera;
        const double sx = x - cam.position->x, sy = y - cam.position->y;
        const double det = cam.plane.x * cam.direction.y - cam.direction.x * cam.plane.y;
        if (det != 0) {
            const double side = (cam.direction.y * sx - cam.direction.x * sy) / det;
            const double depth = (cam.plane.x * sy - cam.plane.y * sx) / det;
            if (depth <= 0) return side > 0 ? 1.0 : (side < 0 ? -1.0 : 0.0);
        }
    }
    // Between the middle two columns, so that the edge columns pan alike.
    const double centre = ((rc ? rc->screenWidth : DEFAULT_WIDTH) - 1) / 2.0;
    return std::clamp((screenX - centre) / VIEW_HALF_WIDTH, -1.0, 1.0);
}

}  // namespace game
