// The world sprites as the play screen advances them: the walk over the live sprite
// list, coins, bombs and the walls they break, explosions; where their sounds are heard
// (pan and volume by the view), and each sprite file read once.
#include <optional>

#include "code/Died.h"
#include "code/game/AnimSprite.h"
#include "code/game/Sounds.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/Coin.h"
#include "code/game/obj/Explosion.h"
#include "code/game/obj/GhostSpawn.h"
#include "code/game/tiles/DestructableTile.h"
#include "platform/app/Keyboard.h"
#include "tests/play/PlayFixture.h"

namespace game::test {
namespace {

// Counts its updates.
class Probe : public GameSprite {
public:
    using GameSprite::GameSprite;
    // Ignores the time step. Only the number of calls matters to the tests.
    void update(double) override { ++updates; }
    int updates = 0;
};

using World = PlayTest;

TEST_F(World, ACoinThatRemovesItselfMakesTheNextSpriteWait) {
    play({"#####", "#Pc.#", "#####"});
    auto coin = spritesOf<obj::Coin>().at(0);
    coin->x = 1.9;  // within reach once rendered
    auto probe = std::make_shared<Probe>(nullptr, 1.5, 1.5);  // nearest: last in the sorted list
    game->rc->addSprite(probe);
    // The first frame renders and sets distances. The coin is not yet close enough in its own
    // update, so the probe updates once.
    frame();
    EXPECT_EQ(probe->updates, 1);
    // In this frame the coin removes itself. The probe shifts into its slot, behind the walk's
    // position, and is skipped.
    frame();
    EXPECT_EQ(game->map->collectedCoins, 1);
    EXPECT_EQ(probe->updates, 1) << "it moved into the coin's place during the walk";
    // With the list settled, the probe is updated again.
    frame();
    EXPECT_EQ(probe->updates, 2);
}

TEST_F(World, AnExplosionAppendedDuringTheWalkIsUpdatedInIt) {
    play({"#####", "#P..#", "#####"});
    frame();
    // The bomb bursts on its first update: its explosion is appended, then the bomb
    // leaves and the probe moves into its place.
    game->rc->addSprite(std::make_shared<obj::Bomb>(2.5, 1.5, 0.0));
    auto probe = std::make_shared<Probe>(nullptr, 1.5, 1.5);
    game->rc->addSprite(probe);
    // The bomb has no fuse left, so it bursts in this frame's walk.
    frame();
    auto explosions = spritesOf<obj::Explosion>();
    ASSERT_EQ(explosions.size(), 1u);
    EXPECT_TRUE(spritesOf<obj::Bomb>().empty());
    EXPECT_EQ(probe->updates, 0) << "moved into the bomb's place: waits for the next frame";
    // The explosion appended during the walk is reached later in the same walk, so its player has
    // already run one frame.
    EXPECT_EQ(explosions[0]->lumora->currentFrame(), 0);
    EXPECT_EQ(explosions[0]->lumora->frameTime(), 16) << "advanced by this frame's 16 ms";
}

TEST_F(World, ACatchDuringTheWalkLetsTheRestOfTheFrameRun) {
    play({"#####", "#P..#", "#####"});
    auto ghost = std::make_shared<mobs::Ghost>(1.9, 1.5);
    ghost->set_state(std::make_shared<mobs::states::GhostChase>(ghost.get(), nullptr));
    game->rc->addSprite(ghost);
    auto probe = std::make_shared<Probe>(nullptr, 1.5, 1.5);
    game->rc->addSprite(probe);
    // The camera position is held through a pointer, so it can still be read after the game is
    // gone.
    auto position = game->rc->camera.position;
    std::weak_ptr<Game> weak = game;
    // The test drops its own holds, so the play screen's life depends only on the root.
    game.reset();
    ghost.reset();  // only the root holds the play screen now
    // W is held down, so the frames also move the camera, and a later movement step would show up
    // in x.
    keyDown(platform::Keyboard::W);
    frame();
    frame();  // the first frame gave distances; this one catches
    EXPECT_TRUE(std::dynamic_pointer_cast<Died>(root->currentState()));
    EXPECT_EQ(probe->updates, 2) << "the sprite after the ghost still ran";
    EXPECT_GT(position->x, 1.5) << "and so did the movement";
    // The frame that switched to Died finished on the old screen before it was freed.
    EXPECT_TRUE(weak.expired()) << "the left screen is gone once its frame is over";
}

TEST_F(World, ACoinIsTakenBelowASquaredDistanceOfPointFour) {
    struct Case {
        std::optional<double> distance;
        bool taken;
    } cases[] = {{0.4, false}, {0.39, true}, {std::nullopt, false}};
    for (const Case& c : cases) {
        play({"######", "#Pcc.#", "######"});
        auto coin = spritesOf<obj::Coin>().at(0);
        // The coin's distance is set directly instead of coming from a render, so the threshold is
        // tested exactly.
        coin->distance = c.distance;
        // Only the sounds started by this one update are collected.
        auto sounds = soundsDuring([&] { coin->update(0.016); });
        const std::string name = c.distance ? std::to_string(*c.distance) : "none";
        EXPECT_EQ(game->map->collectedCoins, c.taken ? 1 : 0) << name;
        // A taken coin leaves the world, so its raycaster is cleared.
        EXPECT_EQ(coin->get_raycaster() != nullptr, !c.taken) << name;
        ASSERT_EQ(count(sounds, "assets/sound/coin.ogg"), c.taken ? 1u : 0u) << name;
        if (c.taken) {
            EXPECT_EQ(sounds[0].channel->soundTransform(), platform::SoundTransform(0.5, 0.0));
            // Two coins on the map, one taken: columns 0 to 15 of the meter are lit, and column 16
            // is not.
            EXPECT_EQ(game->coinsHud->bitmapData()->getPixel32(15, 0), 0xFFFFFF00u) << "half the meter";
            EXPECT_EQ(game->coinsHud->bitmapData()->getPixel32(16, 0), 0u);
            EXPECT_TRUE(game->canSpawnGhost) << "one coin is left";
        }
    }
}

// With only one coin, collecting it fills the whole meter up to column 31 and turns off ghost
// spawning.
TEST_F(World, TheLastCoinEndsTheGameAfterItIsCounted) {
    play({"#####", "#Pc.#", "#####"});
    auto coin = spritesOf<obj::Coin>().at(0);
    coin->distance = 0.1;
    coin->update(0.016);
    EXPECT_EQ(game->map->collectedCoins, 1);
    EXPECT_EQ(game->coinsHud->bitmapData()->getPixel32(31, 0), 0xFFFFFF00u);
    EXPECT_FALSE(game->canSpawnGhost);
}

TEST_F(World, ABombExplodesOnTheFirstUpdateThatFindsItsFuseRunOut) {
    play({"#####", "#P..#", "#####"});
    frame();
    auto bomb = std::make_shared<obj::Bomb>(2.5, 1.5);
    game->rc->addSprite(bomb);
    int updates = 0;
    // The cap of 200 ends the loop even if the bomb never leaves.
    while (bomb->get_raycaster() && updates < 200) {
        const double before = bomb->time;
        bomb->update(0.016);
        ++updates;
        // The bomb leaves in exactly the update that began with its time at or below zero.
        EXPECT_EQ(bomb->get_raycaster() == nullptr, before <= 0) << "update " << updates << " from " << before;
    }
    // 2 s / 0.016 s is 125 updates to bring the time to zero. Rounding may need one more, and then
    // one more update explodes: 126 or 127.
    EXPECT_GE(updates, 126) << "two seconds of 16 ms updates, then the one that explodes";
    EXPECT_LE(updates, 127);
    EXPECT_EQ(spritesOf<obj::Explosion>().size(), 1u);
}

TEST_F(World, ABombBreaksTheBrickWallsOnItsFourSidesOnly) {
    play({
        "######",
        "#BBBP#",
        "#B.#.#",
    });
    // Tiles are indexed [x][y]. The bomb sits in cell (2, 2) on the bottom row, so it has no
    // neighbour below.
    auto tile = [&](int x, int y) { return game->map->tiles[size_t(x)][size_t(y)]; };
    // The bomb reaches this tile again, and it must stay open.
    std::dynamic_pointer_cast<tiles::DestructableTile>(tile(2, 1))->hit();  // broken before
    // A fuse of zero, so the bomb bursts in the next frame.
    game->rc->addSprite(std::make_shared<obj::Bomb>(2.5, 2.5, 0.0));
    frame();
    struct Case {
        const char* name;
        int x, y;
        bool standing;
    } cases[] = {
        {"brick on the left", 1, 2, false}, {"stone on the right", 3, 2, true}, {"brick already broken above", 2, 1, false},
        {"brick up left", 1, 1, true},      {"brick up right", 3, 1, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(tile(c.x, c.y)->collision, c.standing) << c.name;
        EXPECT_EQ(tile(c.x, c.y)->wallTexture != nullptr, c.standing) << c.name;
    }
    // A broken brick becomes floor like its open neighbour and keeps its cell.
    EXPECT_EQ(tile(1, 2)->floorTexture, tile(2, 2)->floorTexture) << "a broken wall keeps its floor";
    EXPECT_TRUE(tile(1, 2)->cell);
}

TEST_F(World, AnExplosionStaysForOnePassOverItsFrames) {
    play({"#####", "#P..#", "#####"});
    frame();
    auto explosion = std::make_shared<obj::Explosion>(2.5, 1.5);
    game->rc->addSprite(explosion);
    const int total = explosion->lumora->totalDuration();
    ASSERT_GT(total, 16);
    int frames = 0;
    while (explosion->get_raycaster() && frames < 1000) {
        frame();
        ++frames;
    }
    // The explosion is still there at exactly its total and leaves after it. With a total of 500,
    // 31 frames reach 496, and the 32nd passes the end.
    EXPECT_EQ(frames, total / 16 + 1);
    // The test's own hold goes too, so nothing of the explosion remains in the world.
    explosion.reset();
    EXPECT_TRUE(spritesOf<obj::Explosion>().empty());
}

TEST_F(World, ACallbackOfAWorldObjectThatHasGoneDoesNothing) {
    // What each hands on outlives it here: the explosion's player, the spawn point's
    // voice, the chase's scream.
    play({"#######", "#P....#", "#######"});
    // No ghost may spawn, so the sounds and sprites seen later come only from the objects below.
    game->canSpawnGhost = false;

    auto explosion = std::make_shared<obj::Explosion>(2.5, 1.5);
    // The player is kept after the explosion is gone, so its end can still be run.
    auto player = explosion->lumora;
    std::weak_ptr<obj::Explosion> explosionWas = explosion;
    explosion.reset();
    EXPECT_TRUE(explosionWas.expired()) << "its player does not keep it";
    explosionWas.reset();  // which held its memory
    // The next explosion, in the world, is commonly made in the gone one's memory: the
    // gone one's end, run as if it lived, would take that one out.
    auto next = std::make_shared<obj::Explosion>(2.5, 1.5);
    game->rc->addSprite(next);
    // A copy of the sprite list, to be compared after the gone explosion's end has run.
    const auto world = game->rc->sprites;
    // One millisecond past the total, so the player reaches its end.
    player->advance(player->totalDuration() + 1);
    EXPECT_FALSE(player->isPlaying()) << "its one pass is over";
    EXPECT_TRUE(game->rc->sprites == world) << "the world as it was, the next explosion in it";

    auto spawn = std::make_shared<obj::GhostSpawn>(3.5, 1.5);
    // A set distance lets the spawn point voice in this update without a render.
    spawn->distance = 1.0;
    spawn->update(0.016);
    auto voice = spawn->currentSound;
    ASSERT_TRUE(voice) << "the spawn point voices";
    std::weak_ptr<obj::GhostSpawn> spawnWas = spawn;
    spawn.reset();
    EXPECT_TRUE(spawnWas.expired()) << "its voice does not keep it";

    auto ghost = std::make_shared<mobs::Ghost>(4.5, 1.5);
    auto scream = game->playSound(sounds::GHOST_SCREAM);
    ghost->set_state(std::make_shared<mobs::states::GhostChase>(ghost.get(), scream));
    // Ghost spawning is turned on so that a chase still alive would start a voice. Because the
    // ghost is gone, nothing may start.
    game->ghostSpawned = true;  // a chase that lived would start its next voice
    ghost.reset();

    // Enough frames to outlast the scream and the longest voice, with ten to spare.
    const int longest = framesFor(std::max(lengthOf(sounds::GHOST_SCREAM), longestVoice()));
    const auto started = soundsDuring([&] { frames(longest + 10); });
    EXPECT_FALSE(voice->playing());
    // Only the test's own copy still holds the voice.
    EXPECT_EQ(voice.use_count(), 1) << "the gone spawn point let go of its voice once, as it went";
    EXPECT_FALSE(scream->playing());
    EXPECT_TRUE(started.empty()) << "no next voice";
}

TEST_F(World, PositionalPanFollowsTheViewWithinItsEdges) {
    play({"#######", "#..P..#", "#######"});
    // A bare GameSprite. Only its distance and screenX are set below.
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

TEST_F(World, AGhostOnTheLeftOfTheViewIsHeardOnTheLeft) {
    // Facing +x, +y is on the right of the picture.
    play({"#######", "#.....#", "#..P..#", "#.....#", "#######"});
    auto left = std::make_shared<GameSprite>(nullptr, 5.5, 1.6);
    auto right = std::make_shared<GameSprite>(nullptr, 5.5, 3.4);
    auto behindLeft = std::make_shared<GameSprite>(nullptr, 1.5, 1.6);
    auto behindRight = std::make_shared<GameSprite>(nullptr, 1.5, 3.4);
    for (const auto& s : {left, right, behindLeft, behindRight}) game->rc->addSprite(s);
    // The first frame renders them and gives them screen positions.
    frames(2);
    EXPECT_LT(left->getSoundTransform().pan, -0.3);
    EXPECT_GT(right->getSoundTransform().pan, 0.3);
    // Sprites behind the view are held at the edge of their side.
    EXPECT_EQ(behindLeft->getSoundTransform().pan, -1.0);
    EXPECT_EQ(behindRight->getSoundTransform().pan, 1.0);
}

TEST_F(World, EachSpriteFileIsReadOnce) {
    play({"######", "#Pcc.#", "######"});
    auto coins = spritesOf<obj::Coin>();
    ASSERT_EQ(coins.size(), 2u);
    // The cache is keyed by the coin file's path. Both coins must share that one parsed korvel.
    const auto& cached = AnimSprite::korvelCache.at(obj::Coin::PATH);
    int own = 0;
    for (const auto& c : coins) {
        EXPECT_EQ(c->lumora->korvel(), cached->korvel()) << "one parsed file";
        own += c->lumora == cached;
    }
    // A coin may reuse the cached player itself, but no more than one coin does.
    EXPECT_LE(own, 1) << "at most the first coin ever made plays the cached player";
}

}  // namespace
}  // namespace game::test
