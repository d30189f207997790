// A ghost chasing the player: it walks from cell centre to cell centre, half a second a
// cell, toward the next cell of the path to the player; its voice (the scream, then one
// random voice after another) follows its place on screen; it catches the player at a
// squared distance of 0.5 or less (the died screen), and gives up when the path has
// grown to six cells or more (the chase ends).
#pragma once

#include <cstdint>
#include <memory>

#include "code/Lifetime.h"
#include "code/game/mobs/states/MobState.h"
#include "platform/Event.h"
#include "platform/sound/SoundChannel.h"

namespace game::mobs::states {

class GhostChase : public MobState {
public:
    // Squared distance at which the ghost catches the player.
    static constexpr double CATCH_DISTANCE = 0.5;
    // A path this long or longer ends the chase.
    static constexpr size_t LOSE_DISTANCE = 6;

    // voice: the scream that rose with the ghost (none when the platform gave none).
    // Chooses the first step at once.
    GhostChase(Mob* ghost, std::shared_ptr<platform::SoundChannel> voice);

    void update(double dt) override;

    // The next step, or the end of the chase.
    void chooseNextCell();
    // The voice ended: the next one starts while the ghost chases.
    void nextSound(platform::Event& event);

    double moveTimeTotal = 0.5;
    double moveTime = 0;
    int32_t fromCellX = 0, fromCellY = 0;
    int32_t toCellX = 0, toCellY = 0;
    // None once the chain of voices has ended for want of a channel.
    std::shared_ptr<platform::SoundChannel> currentSound;

private:
    void listen();
    void stopListening();

    // nextSound bound to this chase; removed by the same handle.
    platform::Listener _nextSound;
    Lifetime _lifetime;
};

}  // namespace game::mobs::states
