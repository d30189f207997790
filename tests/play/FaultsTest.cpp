// What the play screen does where a plain reading of its rules goes wrong: no sound
// channel to be had, a pause in the middle of a chase, positional sound, far bombs, a
// bomb laid before any preview, an empty coin count, a player outside the grid, and
// missing assets.
#include <cmath>
#include <stdexcept>

#include "code/game/AnimSprite.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/Coin.h"
#include "code/game/obj/Explosion.h"
#include "code/game/obj/GhostSpawn.h"
#include "code/menu/Pause.h"
#include "code/RequiredAsset.h"
#include "platform/Keyboard.h"
#include "tests/play/PlayFixture.h"

namespace game::test {
namespace {

using Faults = PlayTest;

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
    EXPECT_FALSE(game->ambientSound);
    frame();
    auto ghosts = spritesOf<mobs::Ghost>();
    ASSERT_EQ(ghosts.size(), 1u) << "raised without a scream";
    EXPECT_FALSE(static_cast<mobs::states::GhostChase&>(*ghosts[0]->state).currentSound);
    EXPECT_TRUE(game->chasing());
    EXPECT_FALSE(game->chasingSound);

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

TEST_F(Faults, APauseInTheChaseResumesOneMusicThatStillFadesAtTheEnd) {
    play({"##########", "#P.......#", "##########"});
    frame();
    game->startChase();
    frames(70);
    ASSERT_EQ(musicOf(*game).chase, 1);
    ASSERT_EQ(musicOf(*game).ambience, 0);

    game->pause();
    frames(5);
    root->setState(game);  // what "resume" does
    EXPECT_EQ(musicOf(*game).ambience, 0) << "the ambience stopped by the chase stays silent";
    EXPECT_EQ(musicOf(*game).chase, 1);
    ASSERT_TRUE(game->chasingSound && game->chasingSound->playing()) << "the play screen follows the copy";

    auto chase = game->chasingSound;
    game->endChase();
    frames(200);
    EXPECT_FALSE(chase->playing()) << "the resumed chase music faded out and stopped";
    EXPECT_EQ(musicOf(*game).chase, 0);
    EXPECT_EQ(musicOf(*game).ambience, 1);
}

TEST_F(Faults, APauseDuringTheFadeOutKeepsFadingTheCopy) {
    play({"##########", "#P.......#", "##########"});
    frame();
    game->startChase();
    frames(70);
    game->endChase();
    frames(30);
    game->pause();
    root->setState(game);
    ASSERT_TRUE(game->chasingSound && game->chasingSound->playing());
    auto copy = game->chasingSound;
    const double volume = copy->soundTransform().volume;
    frames(10);
    EXPECT_LT(copy->soundTransform().volume, volume);
    frames(200);
    EXPECT_FALSE(copy->playing());
    EXPECT_EQ(musicOf(*game).ambience, 1);
}

TEST_F(Faults, AResumedAmbienceLoopsAgainWhenItsCopyEnds) {
    play({"#####", "#P..#", "#####"});
    frames(60 * 15);  // 14.4 s of a 16 s ambience
    game->pause();
    root->setState(game);
    auto copy = game->ambientSound;
    ASSERT_TRUE(copy && copy->playing());
    frames(60 * 3);
    EXPECT_FALSE(copy->playing()) << "the copy plays once";
    ASSERT_TRUE(game->ambientSound);
    EXPECT_NE(game->ambientSound, copy);
    EXPECT_TRUE(game->ambientSound->playing());
}

TEST_F(Faults, AfterAPauseSpawnPointsVoiceOn) {
    play({"#######", "#P..s.#", "#######"});
    game->canSpawnGhost = false;
    auto spawn = spritesOf<obj::GhostSpawn>().at(0);
    frames(3);
    ASSERT_TRUE(spawn->soundPlaying);
    auto voice = spawn->currentSound;
    game->pause();
    root->setState(game);
    ASSERT_TRUE(spawn->currentSound);
    EXPECT_NE(spawn->currentSound, voice);
    EXPECT_TRUE(spawn->currentSound->playing());
    spawn->soundTime = 0;
    frames(200);  // the copy ends: the spawn point may voice again
    EXPECT_TRUE(spawn->soundPlaying) << "a new voice";
    EXPECT_TRUE(spawn->currentSound && spawn->currentSound->playing());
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
        {std::nullopt, 0, 1.0, 0.0},  // never rendered: centred, full
        {0.0, 20, 1.0, 0.0},          // the centre column
        {45.0, 12, 0.5, -0.5},        // left half
        {45.0, 28, 0.5, 0.5},         // right half
        {9.0, 4, 0.9, -1.0},          // the shown view's left edge
        {9.0, 36, 0.9, 1.0},          // its right edge
        {9.0, 0, 0.9, -1.0},          // beyond the edge: held there
        {180.0, 39, 0.0, 1.0},        // out of hearing: silent, not negative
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
