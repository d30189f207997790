// The play screen in the running game without a machine (tests/support/RunningGame.h):
// the fake clock the test moves with the real PNG and Ogg decoders, the run folder's
// assets, and small levels drawn as rows of characters (tests/game/LevelRows.h).
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "code/game/Game.h"
#include "platform/sound/SoundChannel.h"
#include "tests/game/LevelRows.h"
#include "tests/support/RunningGame.h"

namespace game::test {

// A sound a screen started: its asset and its channel.
struct Started {
    std::string name;
    std::shared_ptr<platform::SoundChannel> channel;
};

class PlayTest : public support::RunningGame {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new play screen on the level, made current; no frame has run yet.
    std::shared_ptr<Game> play(const std::vector<std::string>& rows);
    // Key presses as Main receives them (between frames), the keyboard's state with them.
    void keyDown(int32_t key);
    void keyUp(int32_t key);

    // The channels a screen lists now, and those of `after` that `before` lacks.
    static std::vector<Started> listed(const State& screen);
    static std::vector<Started> added(const std::vector<Started>& before, const std::vector<Started>& after);
    // Sounds the current play screen starts during f.
    template <class F>
    std::vector<Started> soundsDuring(F&& f) {
        auto before = listed(*game);
        f();
        return added(before, listed(*game));
    }
    static size_t count(const std::vector<Started>& sounds, const std::string& name);
    // Sprites of the game's renderer of type T.
    template <class T>
    std::vector<std::shared_ptr<T>> spritesOf() const {
        std::vector<std::shared_ptr<T>> out;
        for (const auto& s : game->rc->sprites)
            if (auto t = std::dynamic_pointer_cast<T>(s)) out.push_back(t);
        return out;
    }
    // Takes every channel the mixer may hand out, so that the next sound gets none.
    void fillChannels();

    // How long a shipped sound plays, in ms (as decoded), and the most of the ghosts'
    // voices; the frames of frameMs that pass a time of ms.
    static double lengthOf(const std::string& sound);
    static double longestVoice();
    static int framesFor(double ms, uint32_t frameMs = 16);

    std::shared_ptr<Game> game;
    std::vector<std::shared_ptr<platform::SoundChannel>> filler;
};

}  // namespace game::test
