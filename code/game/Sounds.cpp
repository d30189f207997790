// The game's sound names; see Sounds.h.
#include "code/game/Sounds.h"

namespace game::sounds {

// n is not checked. Only 1 to GHOST_VOICES name the files that all() lists.
std::string ghostVoice(int n) { return "assets/sound/ghost_" + std::to_string(n) + ".ogg"; }

std::string step(int n) { return "assets/sound/step_" + std::to_string(n) + ".ogg"; }

// Gives the fixed sounds first, then the voices and steps in number order.
std::vector<std::string> all() {
    std::vector<std::string> names = {AMBIENCE, CHASE_MUSIC, PIANO_HIT, GHOST_SCREAM, COIN, FUSE, EXPLOSION, DIED};
    for (int n = 1; n <= GHOST_VOICES; ++n) names.push_back(ghostVoice(n));
    for (int n = 1; n <= STEPS; ++n) names.push_back(step(n));
    return names;
}

}  // namespace game::sounds
