// The game's sounds by asset path, written here only: a mistyped path would be a
// sound that silently never plays, so a test checks that each names a file of the
// run folder (all()).
#pragma once

#include <string>
#include <vector>

namespace game::sounds {

inline constexpr const char* AMBIENCE = "assets/sound/ambience.ogg";
inline constexpr const char* CHASE_MUSIC = "assets/sound/chase_music.ogg";
inline constexpr const char* PIANO_HIT = "assets/sound/piano_hit.ogg";
inline constexpr const char* GHOST_SCREAM = "assets/sound/ghost_scream.ogg";
inline constexpr const char* COIN = "assets/sound/coin.ogg";
inline constexpr const char* FUSE = "assets/sound/fuse.ogg";
inline constexpr const char* EXPLOSION = "assets/sound/explosion.ogg";
inline constexpr const char* DIED = "assets/sound/died.ogg";

// The ghost voices "assets/sound/ghost_<n>.ogg", n from 1 to GHOST_VOICES.
inline constexpr int GHOST_VOICES = 6;
std::string ghostVoice(int n);
// The two step sounds "assets/sound/step_<n>.ogg", n 1 or 2.
inline constexpr int STEPS = 2;
std::string step(int n);

// Every sound above, each numbered one on its own.
std::vector<std::string> all();

}  // namespace game::sounds
