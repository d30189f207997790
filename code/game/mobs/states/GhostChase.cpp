// The chase; see GhostChase.h.
#include "code/game/mobs/states/GhostChase.h"

#include <cmath>

#include "code/Died.h"
#include "code/Main.h"
#include "code/game/Game.h"
#include "code/game/Sounds.h"
#include "code/game/mobs/Mob.h"
#include "platform/Lib.h"

namespace game::mobs::states {

// One handle is kept so that stopListening removes exactly the listener that listen added.
GhostChase::GhostChase(Mob* ghost, std::shared_ptr<platform::SoundChannel> voice) : MobState(ghost) {
    // The listener lives on the channel, which may outlive the chase.
    _nextSound = platform::listener(_lifetime.guard([this](platform::Event& e) { nextSound(e); }));
    moveTime = 0;
    moveTimeTotal = 0.5;
    // This runs before the voice is stored, so a chase that ends at once finds currentSound still
    // empty.
    chooseNextCell();
    currentSound = std::move(voice);
    listen();
}

void GhostChase::listen() {
    if (currentSound) currentSound->addEventListener(platform::Event::SOUND_COMPLETE, _nextSound);
}

void GhostChase::stopListening() {
    if (currentSound) currentSound->removeEventListener(platform::Event::SOUND_COMPLETE, _nextSound);
}

void GhostChase::chooseNextCell() {
    Game* game = Game::current;
    fromCellX = cellOf(mob->x);
    fromCellY = cellOf(mob->y);
    if (game) {
        // A fresh Cell, so the search treats the ghost's place as a node of its own.
        const auto path = game->pathToPlayer(std::make_shared<Cell>(Cell{fromCellX, fromCellY}));
        // The path begins with the start, so path[1] is the next step. A size of 0 or 1 leaves no
        // step to take.
        if (path.size() < 2) {
            // Next to the player, or no way there: straight at the player, walls or not.
            const auto& position = *game->rc->camera.position;
            toCellX = cellOf(position.x);
            toCellY = cellOf(position.y);
        } else if (path.size() < LOSE_DISTANCE) {
            toCellX = path[1]->cellX;
            toCellY = path[1]->cellY;
        } else {
            stopListening();
            game->stopSound(currentSound);
            game->endChase();
        }
    }
    moveTime = 0;
}

void GhostChase::update(double dt) {
    // distance is set by the renderer, so the ghost neither moves nor catches before its first
    // render.
    if (!mob->distance) return;  // not rendered yet
    if (*mob->distance <= CATCH_DISTANCE) {
        if (auto* root = Main::instance()) root->setState(std::make_shared<Died>());
        return;
    }
    mob->transformSound(currentSound);
    if (moveTime < moveTimeTotal) {
        // Example: going from cell 2 to cell 3 with f = 0.5 gives x = 1 * 0.5 + 2 + 0.5 = 3.0,
        // halfway between the centres 2.5 and 3.5.
        const double f = moveTime / moveTimeTotal;
        mob->x = (double(toCellX) - fromCellX) * f + fromCellX + 0.5;
        mob->y = (double(toCellY) - fromCellY) * f + fromCellY + 0.5;
        moveTime += dt;
        if (moveTime >= moveTimeTotal) {
            // Snaps to the centre, dropping the overshoot of the last dt.
            mob->x = double(toCellX) + 0.5;
            mob->y = double(toCellY) + 0.5;
            chooseNextCell();
        }
    }
}

void GhostChase::nextSound(platform::Event&) {
    Game* game = Game::current;
    // The voices stop once no ghost is spawned.
    if (!game || !game->ghostSpawned) return;
    // For a random value below 1 this gives a number from 1 to GHOST_VOICES.
    const int n = int(std::floor(platform::Lib::random() * sounds::GHOST_VOICES)) + 1;
    currentSound = game->playSound(sounds::ghostVoice(n), 0.0, 0, mob->getSoundTransform());
    listen();
}

}  // namespace game::mobs::states
