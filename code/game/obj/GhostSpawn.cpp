// Ghost spawn points; see GhostSpawn.h.
#include "code/game/obj/GhostSpawn.h"

#include <cmath>

#include "code/game/Game.h"
#include "code/game/Sounds.h"
#include "code/game/mobs/Ghost.h"
#include "platform/Event.h"
#include "platform/Lib.h"

namespace game::obj {

GhostSpawn::GhostSpawn(double x, double y) : GameSprite(nullptr, x, y) {}

bool GhostSpawn::gateOpen() const {
    const Game* game = Game::current;
    if (!game || !game->canSpawnGhost || game->ghostSpawned) return false;
    return !game->chaseEndTime || int64_t(game->playTimer()) - *game->chaseEndTime >= SPAWN_PAUSE_MS;
}

void GhostSpawn::update(double dt) {
    if (gateOpen())
        spawnTest();
    else
        ambientStep(dt);
}

void GhostSpawn::spawnTest() {
    const raycaster::Raycaster* rc = get_raycaster();
    if (!rc || !rc->camera.position) return;
    const int32_t px = cellOf(rc->camera.position->x), py = cellOf(rc->camera.position->y);
    if (playerCellX == px && playerCellY == py) return;
    playerCellX = px;
    playerCellY = py;
    const auto path = Game::current->pathToPlayer(std::make_shared<Cell>(Cell{cellOf(x), cellOf(y)}));
    if (path.size() != size_t(START_CHASE_DISTANCE)) return;
    spawn();
}

void GhostSpawn::spawn() {
    Game& game = *Game::current;
    if (currentSound) {
        // On the channel, not stopSound, which is the screen's own: the entry left listed is stopped, and a pause drops it.
        currentSound->stop();
        currentSound = nullptr;
        soundPlaying = false;
    }
    auto ghost = std::make_shared<mobs::Ghost>(x, y);
    auto scream = game.playSound(sounds::GHOST_SCREAM, std::nullopt, std::nullopt, getSoundTransform());
    game.raiseGhost(ghost, std::move(scream));
}

void GhostSpawn::ambientStep(double dt) {
    if (soundPlaying || !distance) {
        soundTime -= dt;
        return;
    }
    if (soundTime > 0) {
        soundTime -= dt;
        return;
    }
    if (!(*distance < SOUND_DISTANCE)) return;
    Game* game = Game::current;
    if (!game) return;
    const int n = int(std::floor(platform::Lib::random() * sounds::GHOST_VOICES)) + 1;
    currentSound = game->playSound(sounds::ghostVoice(n), std::nullopt, std::nullopt, getSoundTransform());
    // Without a channel there is nothing to wait for: the spawn point stays free to
    // voice again once soundTime has run down.
    soundPlaying = currentSound != nullptr;
    listenForEnd();
    soundTime = platform::Lib::random() * 10 + 5;
}

void GhostSpawn::listenForEnd() {
    if (!currentSound) return;
    // The channel may outlive the spawn point.
    currentSound->addEventListener(platform::Event::SOUND_COMPLETE,
                                   platform::listener(whileAlive([this](platform::Event& e) {
                                       if (currentSound.get() != e.target()) return;
                                       currentSound = nullptr;
                                       soundPlaying = false;
                                   })));
}

}  // namespace game::obj
