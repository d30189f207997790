// A ghost spawn point: an invisible world object. While ghosts may rise (none is about,
// the last chase ended 5 s of play ago or more, coins are left) it tests the path to the
// player each time the player changes cell, and raises a chasing ghost when that path
// is three cells long. Otherwise it utters a ghost voice now and then while the player
// is within hearing.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "code/game/GameSprite.h"
#include "platform/sound/SoundChannel.h"

namespace game::obj {

class GhostSpawn : public GameSprite {
public:
    // The path length, in cells, that raises a ghost.
    static constexpr int START_CHASE_DISTANCE = 3;
    // Milliseconds of play (Game::playTimer) after a chase before ghosts may rise again.
    static constexpr int32_t SPAWN_PAUSE_MS = 5000;

    explicit GhostSpawn(double x = 0, double y = 0);

    void update(double dt) override;

    // Seconds before the next voice may start.
    double soundTime = 0;
    // The player's cell at the last path test; none before the first.
    std::optional<int32_t> playerCellX;
    std::optional<int32_t> playerCellY;
    // The voice playing; none when silent.
    std::shared_ptr<platform::SoundChannel> currentSound;
    // From the start of a voice until its channel completes.
    bool soundPlaying = false;

private:
    bool gateOpen() const;
    void spawnTest();
    void spawn();
    void ambientStep(double dt);
    void listenForEnd();
};

}  // namespace game::obj
