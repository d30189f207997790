// What the play screen does where a plain reading of its rules goes wrong: no sound
// channel to be had, sounds and timed steps across a pause, positional sound, far
// bombs, a bomb laid before any preview, an empty coin count, a player outside the
// grid, objects far outside it, and missing assets.
#include <cmath>
#include <functional>
#include <stdexcept>

#include "code/game/AnimSprite.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/Coin.h"
#include "code/game/obj/Explosion.h"
#include "code/game/obj/GhostSpawn.h"
#include "code/Survived.h"
#include "code/menu/Pause.h"
#include "code/RequiredAsset.h"
#include "platform/Keyboard.h"
#include "platform/SoundMixer.h"
#include "tests/play/PlayFixture.h"

namespace game::test {
namespace {

class Faults : public PlayTest {
protected:
    // Leaves the play screen for the pause menu for some frames and comes back, as
    // "resume" does.
    void pauseFor(int n) {
        game->pause();
        frames(n);
        root->setState(game);
    }
};

constexpr int32_t KEY_SPACE = platform::Keyboard::SPACE;

// Channels of the play screen's music that play now.
struct Music {
    int ambience = 0, chase = 0;
};
Music musicOf(const Game& game) {
    Music m;
    for (const auto& [name, list] : game.playingSounds)
        for (const auto& c : list) {
            if (!c->playing()) continue;
            if (name == "assets/sound/ambience.ogg") ++m.ambience;
            if (name == "assets/sound/chase_music.ogg") ++m.chase;
        }
    return m;
}

TEST_F(Faults, WithoutAnySoundChannelThePlayGoesOn) {
    fillChannels();
    play({"#########", "#P..s.c.#", "#########"});
    EXPECT_FALSE(game->ambientSound());
    frame();
    auto ghosts = spritesOf<mobs::Ghost>();
    ASSERT_EQ(ghosts.size(), 1u) << "raised without a scream";
    EXPECT_FALSE(static_cast<mobs::states::GhostChase&>(*ghosts[0]->state).currentSound);
    EXPECT_TRUE(game->chasing());
    EXPECT_FALSE(game->chasingSound());

    game->rc->addSprite(std::make_shared<obj::Bomb>(2.5, 1.5, 0.1));
    frames(40);  // the ghost walks, catches nobody yet; the bomb bursts
    EXPECT_TRUE(spritesOf<obj::Bomb>().empty());
    EXPECT_LT(ghosts[0]->x, 4.5) << "the ghost walked";

    game->endChase();
    EXPECT_FALSE(game->chasing());
    auto spawn = spritesOf<obj::GhostSpawn>().at(0);
    frames(2);  // within five seconds of the chase: the spawn point would voice
    EXPECT_FALSE(spawn->soundPlaying) << "a voice that got no channel is not waited for";
    EXPECT_FALSE(spawn->currentSound);
    EXPECT_GT(spawn->soundTime, 4.9);
}

TEST_F(Faults, EveryHolderOfASoundKeepsAChannelThatPlaysOnAfterAPause) {
    // Each holder's channel, and what the holder does with it after the pause.
    struct Holder {
        const char* name;
        std::vector<std::string> level;
        std::function<std::shared_ptr<platform::SoundChannel>(Game&)> prepare;
        std::function<void(Game&, const std::shared_ptr<platform::SoundChannel>&)> afterwards;
    };
    const Holder holders[] = {
        {"bomb's fuse", {"#######", "#P....#", "#######"},
         [this](Game& g) {
             auto bomb = std::make_shared<obj::Bomb>(3.5, 1.5);
             g.rc->addSprite(bomb);
             frames(30);
             return bomb->fuseSound;
         },
         [this](Game& g, const std::shared_ptr<platform::SoundChannel>& fuse) {
             while (!spritesOf<obj::Bomb>().empty()) {
                 EXPECT_TRUE(fuse->playing()) << "burns until the blast";
                 frame();
             }
             EXPECT_FALSE(fuse->playing()) << "stopped at the blast";
             for (const auto& s : listed(g)) EXPECT_NE(s.channel, fuse);
         }},
        {"spawn point's voice", {"#######", "#P..s.#", "#######"},
         [this](Game& g) {
             g.canSpawnGhost = false;
             frames(3);
             return spritesOf<obj::GhostSpawn>().at(0)->currentSound;
         },
         [this](Game&, const std::shared_ptr<platform::SoundChannel>& voice) {
             auto spawn = spritesOf<obj::GhostSpawn>().at(0);
             EXPECT_TRUE(spawn->soundPlaying);
             spawn->soundTime = 0;
             frames(200);  // the voice ends: the spawn point may voice again
             EXPECT_FALSE(voice->playing());
             ASSERT_TRUE(spawn->currentSound);
             EXPECT_NE(spawn->currentSound, voice) << "a new voice";
             EXPECT_TRUE(spawn->currentSound->playing());
         }},
        {"chase music", {"##########", "#P.......#", "##########"},
         [this](Game& g) {
             frame();
             g.startChase();
             frames(70);
             return g.chasingSound();
         },
         [this](Game& g, const std::shared_ptr<platform::SoundChannel>& chase) {
             EXPECT_EQ(musicOf(g).ambience, 0) << "the ambience stopped by the chase stays silent";
             g.endChase();
             frames(200);
             EXPECT_FALSE(chase->playing()) << "faded out and stopped";
             EXPECT_EQ(musicOf(g).chase, 0);
             EXPECT_EQ(musicOf(g).ambience, 1);
         }},
        {"ambience", {"#####", "#P..#", "#####"},
         [this](Game& g) {
             frames(60 * 15);  // 14.4 s of a 16 s loop
             return g.ambientSound();
         },
         [this](Game& g, const std::shared_ptr<platform::SoundChannel>& ambience) {
             frames(60 * 3);
             EXPECT_TRUE(ambience->playing()) << "it kept its loops";
             EXPECT_LT(ambience->position(), 3000.0) << "and began the next";
             EXPECT_EQ(musicOf(g).ambience, 1);
             g.startChase();
             EXPECT_FALSE(ambience->playing()) << "the chase silences it";
             EXPECT_EQ(musicOf(g).ambience, 0);
         }},
    };
    for (const Holder& h : holders) {
        SCOPED_TRACE(h.name);
        play(h.level);
        auto channel = h.prepare(*game);
        ASSERT_TRUE(channel && channel->playing());
        const size_t mixing = platform::SoundMixer::channelCount();
        pauseFor(20);
        const double at = channel->position();
        // Comes back as the very channel, from where it was.
        EXPECT_TRUE(channel->playing());
        EXPECT_EQ(size_t(platform::SoundMixer::channelCount()), mixing);
        frames(10);
        EXPECT_GT(channel->position(), at) << "it is the one the mixer plays";
        h.afterwards(*game, channel);
    }
}

TEST_F(Faults, AFadeFadesOnlyWhilePlayGoesOnAndStopsTheChannelItFaded) {
    play({"##########", "#P.......#", "##########"});
    frame();
    game->startChase();
    frames(70);
    auto chase = game->chasingSound();
    game->endChase();
    frames(60);  // about 1 s of the 3 s fade
    const double volume = chase->soundTransform().volume;
    ASSERT_GT(volume, 0.0);
    pauseFor(300);
    EXPECT_EQ(chase->soundTransform().volume, volume) << "held under the pause menu";
    frames(100);
    EXPECT_TRUE(chase->playing()) << "2.6 s of play after the end";
    EXPECT_LT(chase->soundTransform().volume, volume);

    // A chase that begins before the fade ends: the fade still stops its own channel.
    game->startChase();
    auto next = game->chasingSound();
    ASSERT_NE(next, chase);
    frames(40);
    EXPECT_FALSE(chase->playing()) << "the faded music is stopped, not left at volume 0";
    EXPECT_TRUE(next->playing());
    frames(200);
    EXPECT_TRUE(next->playing());
    EXPECT_EQ(next->soundTransform().volume, 1.0);
}

TEST_F(Faults, TheEndOfTheGameWaitsUnderThePauseMenu) {
    play({"#####", "#P..#", "#####"});
    frame();
    game->end();
    frames(100);  // 1.6 s of the 2 s before the fade
    game->pause();
    frames(400);  // 6.4 s
    EXPECT_TRUE(std::dynamic_pointer_cast<menu::Pause>(root->currentState())) << "the player keeps the pause menu";
    root->setState(game);
    EXPECT_EQ(game->alpha(), 1.0) << "the fade has not begun";
    frames(50);  // 2.4 s of play
    EXPECT_LT(game->alpha(), 1.0);
    frames(150);  // 4.8 s
    EXPECT_EQ(root->currentState(), game);
    frames(20);  // 5.12 s
    EXPECT_TRUE(std::dynamic_pointer_cast<Survived>(root->currentState()));
}

TEST_F(Faults, PositionalPanFollowsTheViewWithinItsEdges) {
    play({"#######", "#..P..#", "#######"});
    auto coin = std::make_shared<GameSprite>(nullptr, 4.5, 1.5);
    game->rc->addSprite(coin);
    struct Case {
        std::optional<double> distance;
        int screenX;
        double volume, pan;
    } cases[] = {
        {std::nullopt, 0, 1.0, 0.0},    // never rendered: centred, full
        {0.0, 19, 1.0, -0.5 / 15.5},    // the two middle columns, alike
        {0.0, 20, 1.0, 0.5 / 15.5},
        {45.0, 12, 0.5, -7.5 / 15.5},   // left half
        {45.0, 27, 0.5, 7.5 / 15.5},    // right half, as far from the middle
        {9.0, 4, 0.9, -1.0},            // the first column shown
        {9.0, 35, 0.9, 1.0},            // the last column shown
        {9.0, 0, 0.9, -1.0},            // beyond the edge: held there
        {180.0, 39, 0.0, 1.0},          // out of hearing: silent, not negative
    };
    for (const Case& c : cases) {
        coin->distance = c.distance;
        coin->screenX = c.screenX;
        const platform::SoundTransform t = coin->getSoundTransform();
        EXPECT_DOUBLE_EQ(t.volume, c.volume) << c.screenX;
        EXPECT_DOUBLE_EQ(t.pan, c.pan) << c.screenX;
    }
}

TEST_F(Faults, AGhostOnTheLeftOfTheViewIsHeardOnTheLeft) {
    // Facing +x, +y is on the right of the picture.
    play({"#######", "#.....#", "#..P..#", "#.....#", "#######"});
    auto left = std::make_shared<GameSprite>(nullptr, 5.5, 1.6);
    auto right = std::make_shared<GameSprite>(nullptr, 5.5, 3.4);
    auto behindLeft = std::make_shared<GameSprite>(nullptr, 1.5, 1.6);
    auto behindRight = std::make_shared<GameSprite>(nullptr, 1.5, 3.4);
    for (const auto& s : {left, right, behindLeft, behindRight}) game->rc->addSprite(s);
    frames(2);
    EXPECT_LT(left->getSoundTransform().pan, -0.3);
    EXPECT_GT(right->getSoundTransform().pan, 0.3);
    EXPECT_EQ(behindLeft->getSoundTransform().pan, -1.0);
    EXPECT_EQ(behindRight->getSoundTransform().pan, 1.0);
}

TEST_F(Faults, AFarBombDoesNotThrowTheView) {
    play({"##########################", "#P.......................#", "##########################"});
    frame();
    auto bomb = std::make_shared<obj::Bomb>(23.5, 1.5, 10.0);
    game->rc->addSprite(bomb);
    frame();  // measured: 22 cells away
    ASSERT_TRUE(bomb->distance);
    bomb->time = 0;
    auto sounds = soundsDuring([&] { frame(); });
    ASSERT_EQ(count(sounds, "assets/sound/explosion.ogg"), 1u);
    EXPECT_LT(sounds[0].channel->soundTransform().volume, 0.0) << "the volume stays as it falls";
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(game->rc->x(), -4) << i;
        EXPECT_EQ(game->rc->y(), -4) << i;
        frame();
    }
}

TEST_F(Faults, ABombLaidBeforeAnyPreviewGoesWhereThePreviewWould) {
    play({"#######", "#.....#", "#..P..#", "#.....#", "#######"});
    keyDown(KEY_SPACE);
    keyUp(KEY_SPACE);
    auto bombs = spritesOf<obj::Bomb>();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->x, 3.5) << "no view direction yet: the camera's own cell, never (0, 0)";
    EXPECT_EQ(bombs[0]->y, 2.5);
}

TEST_F(Faults, TheCoinMeterOfALevelWithoutCoins) {
    play({"#####", "#P..#", "#####"});
    ASSERT_EQ(game->map->numCoins, 0);
    auto lit = [&] {
        int n = 0;
        for (int x = 0; x < 32; ++x) n += game->coinsHud->bitmapData()->getPixel32(x, 0) != 0;
        return n;
    };
    game->updateCoinsHUD();
    EXPECT_EQ(lit(), 0);
    game->map->collectedCoins = 1;
    game->updateCoinsHUD();
    EXPECT_EQ(lit(), 32);
}

TEST_F(Faults, APlayerOutsideTheGridHasNoPath) {
    play({"#####", "#P..#", "#####"});
    auto start = std::make_shared<Cell>(Cell{3, 1});
    EXPECT_EQ(game->pathToPlayer(start).size(), 2u);
    for (double x : {-2.5, 7.5, 1e12}) {
        game->rc->camera.position->x = x;
        EXPECT_TRUE(game->pathToPlayer(start).empty()) << x;
    }
}

TEST_F(Faults, SpawnPointsAndGhostsFarOutsideTheGridPlayOn) {
    // A level may put objects at any number; their cells saturate at the ends of the
    // 32-bit range, where squared distances overflow 64-bit integers.
    const char* places[][2] = {{"-3e9", "-3e9"}, {"-2147483648", "2147483647.5"}, {"1e300", "-1e300"}};
    for (const auto& [x, y] : places) {
        std::string text = levelText({"#######", "#P....#", "#######"});
        text.insert(text.rfind(']'), std::string(R"(, {"type": "ghost_spawn", "x": )") + x + R"(, "y": )" + y +
                                         R"(}, {"type": "ghost", "x": )" + x + R"(, "y": )" + y + "}");
        game = std::make_shared<Game>(GameMap::fromJson(text, "far.json"));
        root->setState(game);
        keyDown(platform::Keyboard::W);
        frames(60);  // the spawn point searches its way each time the player changes cell
        keyUp(platform::Keyboard::W);
        EXPECT_EQ(root->currentState(), game) << x << ", " << y;
        EXPECT_FALSE(game->ghostSpawned) << x << ", " << y << ": no way from there";
        auto far = std::make_shared<Cell>(Cell{cellOf(std::stod(x)), cellOf(std::stod(y))});
        EXPECT_TRUE(game->pathToPlayer(far).empty()) << x << ", " << y;
    }
}

TEST_F(Faults, MissingAssetsAreErrorsNamingThem) {
    try {
        Game missing(std::string("assets/levels/nowhere.json"));
        ADD_FAILURE() << "no error";
    } catch (const MissingAsset& e) {
        EXPECT_NE(std::string(e.what()).find("assets/levels/nowhere.json"), std::string::npos) << e.what();
    }
    EXPECT_EQ(Game::current, nullptr) << "a screen that failed to be made is not current";
    try {
        AnimSprite sprite("assets/sprites/nothing.aseprite");
        ADD_FAILURE() << "no error";
    } catch (const MissingAsset& e) {
        EXPECT_NE(std::string(e.what()).find("assets/sprites/nothing.aseprite"), std::string::npos) << e.what();
    }
}

TEST_F(Faults, EachSpriteFileIsReadOnce) {
    play({"######", "#Pcc.#", "######"});
    auto coins = spritesOf<obj::Coin>();
    ASSERT_EQ(coins.size(), 2u);
    const auto& cached = AnimSprite::korvelCache.at(obj::Coin::PATH);
    int own = 0;
    for (const auto& c : coins) {
        EXPECT_EQ(c->lumora->korvel(), cached->korvel()) << "one parsed file";
        own += c->lumora == cached;
    }
    EXPECT_LE(own, 1) << "at most the first coin ever made plays the cached player";
}

}  // namespace
}  // namespace game::test
