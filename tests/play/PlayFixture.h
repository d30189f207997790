// The play screen in a running shell without a machine: the fake native table (a
// clock the test moves) with the real PNG and Ogg decoders, the run folder's assets,
// the root as the start-up makes it, and small levels drawn as rows of characters.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "code/Main.h"
#include "code/game/Game.h"
#include "platform/Application.h"
#include "platform/SoundChannel.h"

namespace game::test {

// A level as JSON, from rows (row y, character x): '#' stone wall, 'B' brick wall, '.'
// open floor, 'P' the player's start (open), 'c' a coin, 's' a ghost spawn point, 'g'
// a ghost (each on open floor, at the cell's centre).
std::string levelText(const std::vector<std::string>& rows);

// A sound a screen started: its asset and its channel.
struct Started {
    std::string name;
    std::shared_ptr<platform::SoundChannel> channel;
};

class PlayTest : public ::testing::Test {
protected:
    static void SetUpTestSuite();
    void SetUp() override;
    void TearDown() override;

    // A new play screen on the level, made current; no frame has run yet.
    std::shared_ptr<Game> play(const std::vector<std::string>& rows);
    // One frame of the application, ms after the last (input queued in fake::events
    // first, then the current screen's update and render, tweens, sounds).
    void frame(uint32_t ms = 16);
    void frames(int n, uint32_t ms = 16);
    // Key and button presses as Main receives them (between frames).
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

    std::unique_ptr<platform::Application> app;
    std::shared_ptr<Main> root;
    std::shared_ptr<Game> game;
    std::vector<std::shared_ptr<platform::SoundChannel>> filler;
};

}  // namespace game::test
