// Ghost spawn points (when a ghost rises, the voices while none may) and the chase
// (catching, stepping, giving up, the chain of voices); a player outside the grid has
// no way to it, and spawn points and ghosts far outside it play on.
#include "code/Died.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/GhostSpawn.h"
#include "platform/app/Keyboard.h"
#include "tests/play/PlayFixture.h"

namespace game::test {
namespace {

using mobs::Ghost;
using mobs::states::GhostChase;
using obj::GhostSpawn;

using Ghosts = PlayTest;

// A ghost chasing from (x, y), as a spawn point raises one.
std::shared_ptr<Ghost> chaser(Game& game, double x, double y, std::shared_ptr<platform::SoundChannel> voice = nullptr) {
    // The ghost is handed to the game with the voice it starts on; the default null voice gives a
    // chase without a scream.
    auto ghost = std::make_shared<Ghost>(x, y);
    game.raiseGhost(ghost, std::move(voice));
    return ghost;
}

// Assumes the ghost's state is a GhostChase, as it is just after raiseGhost; the static cast does
// not check it.
GhostChase& chaseOf(const Ghost& ghost) { return static_cast<GhostChase&>(*ghost.state); }

// Each case builds a fresh level whose spawn point is three cells from the player, so only the
// time since the last chase decides whether a ghost rises.
TEST_F(Ghosts, TheGateOpensFiveSecondsAfterAChase) {
    struct Case {
        const char* name;
        std::optional<int32_t> endedAgo;  // ms before the frame's update
        bool rises;
    } cases[] = {{"no chase yet", std::nullopt, true}, {"4999 ms ago", 4999, false}, {"5000 ms ago", 5000, true}};
    for (const Case& c : cases) {
        play({"######", "#P..s#", "######"});
        // The frame adds 16 ms to the play timer before its update, so at that update the chase
        // ended exactly endedAgo ms before: 5000 opens the gate, 4999 does not.
        if (c.endedAgo) game->chaseEndTime = game->playTimer() + 16 - *c.endedAgo;
        frame();
        EXPECT_EQ(spritesOf<Ghost>().size(), c.rises ? 1u : 0u) << c.name;
        EXPECT_EQ(game->ghostSpawned, c.rises) << c.name;
        EXPECT_EQ(game->chasing(), c.rises) << c.name;
    }
}

// Time under the pause menu counts for nothing toward the five seconds; only frames of play move
// the gate.
TEST_F(Ghosts, TheFiveSecondsAfterAChaseHoldWhileThePauseMenuShows) {
    play({"######", "#P..s#", "######"});
    game->chaseEndTime = 16;  // a chase ends in the first frame
    frame();
    keyDown(platform::Keyboard::ESCAPE);
    // 375 frames of 16 ms, enough to open the gate if paused time counted.
    frames(375);  // 6 s under the pause menu
    keyDown(platform::Keyboard::ESCAPE);
    ASSERT_EQ(root->currentState(), game);
    frame();
    EXPECT_TRUE(spritesOf<Ghost>().empty()) << "a frame after the resume: 32 ms of play since the chase";
    // Each frame adds 16 ms, so the crossing of 5000 ms of play falls on the frame after these.
    frames(311);
    EXPECT_TRUE(spritesOf<Ghost>().empty()) << "4992 ms of play";
    frame();
    EXPECT_EQ(spritesOf<Ghost>().size(), 1u) << "5008 ms of play";
}

// Only a path of exactly three cells raises a ghost; one cell nearer or farther raises none.
TEST_F(Ghosts, AGhostRisesWhenThePathIsThreeCellsLong) {
    struct Case {
        const char* name;
        std::vector<std::string> rows;
        bool rises;
    } cases[] = {
        {"two", {"######", "#P.s.#", "######"}, false},
        {"three", {"######", "#P..s#", "######"}, true},
        {"four", {"#######", "#P...s#", "#######"}, false},
    };
    for (const Case& c : cases) {
        play(c.rows);
        // soundsDuring collects the sounds started in that frame; a rising is heard as one scream
        // and one piano hit together.
        auto sounds = soundsDuring([&] { frame(); });
        ASSERT_EQ(spritesOf<Ghost>().size(), c.rises ? 1u : 0u) << c.name;
        if (!c.rises) continue;
        auto ghost = spritesOf<Ghost>()[0];
        EXPECT_EQ(game->currentGhost, ghost) << c.name;
        EXPECT_EQ(count(sounds, "assets/sound/ghost_scream.ogg"), 1u) << c.name;
        EXPECT_EQ(count(sounds, "assets/sound/piano_hit.ogg"), 1u) << c.name;
        // From the spawn point at x = 4, the ghost's first cell toward the player is chosen while
        // it is raised, before any update of its own.
        EXPECT_EQ(chaseOf(*ghost).toCellX, 3) << c.name << ": the first step is chosen at once";
    }
}

// The spawn point caches the player's cell and searches for a path only when that cell changes.
TEST_F(Ghosts, ASpawnPointTestsAgainOnlyWhenThePlayerChangesCell) {
    play({"#######", "#P...s#", "#######"});
    auto spawn = spritesOf<GhostSpawn>().at(0);
    frame();
    EXPECT_EQ(spawn->playerCellX, 1);
    // x = 1.9 is still cell 1, so no new search is made.
    game->rc->camera.position->x = 1.9;  // the same cell
    frame();
    EXPECT_TRUE(spritesOf<Ghost>().empty());
    // Cell 2 puts the player three cells from the spawn point at x = 5.
    game->rc->camera.position->x = 2.5;  // one closer: three cells
    frame();
    EXPECT_EQ(spritesOf<Ghost>().size(), 1u);
}

// Both spawn points are three cells from the player at x = 4, yet one ghost rises; which one is
// left open.
TEST_F(Ghosts, OfTwoSpawnPointsInOneFrameOnlyOneRaisesAGhost) {
    play({"#########", "#s..P..s#", "#########"});
    frame();
    ASSERT_EQ(spritesOf<Ghost>().size(), 1u);
    const double x = spritesOf<Ghost>()[0]->x;
    EXPECT_TRUE(x == 1.5 || x == 7.5) << x;
}

// With the gate shut, soundTime counts down only while the spawn point is unrendered; a voice
// needs a measured distance within hearing.
TEST_F(Ghosts, WhileTheGateIsShutASpawnPointVoicesOnlyOnceRenderedAndInRange) {
    play({"#######", "#P..s.#", "#######"});
    game->canSpawnGhost = false;
    auto spawn = spritesOf<GhostSpawn>().at(0);
    // Three updates of 1 s with no distance take soundTime from 0 to -3.
    for (int i = 0; i < 3; ++i) spawn->update(1.0);
    EXPECT_EQ(spawn->soundTime, -3.0) << "not rendered: counts down";
    EXPECT_FALSE(spawn->currentSound);

    // Rendered but out of hearing: no voice, and the countdown holds instead of going on.
    spawn->distance = 95;  // out of hearing
    spawn->update(1.0);
    EXPECT_FALSE(spawn->currentSound);
    EXPECT_EQ(spawn->soundTime, -3.0);

    spawn->distance = 9;
    auto sounds = soundsDuring([&] { spawn->update(1.0); });
    ASSERT_EQ(sounds.size(), 1u);
    EXPECT_EQ(sounds[0].name.substr(0, 19), "assets/sound/ghost_");
    EXPECT_EQ(sounds[0].channel, spawn->currentSound);
    EXPECT_TRUE(spawn->soundPlaying);
    // A voice re-arms soundTime to somewhere in [5, 15) s.
    EXPECT_GE(spawn->soundTime, 5.0);
    EXPECT_LT(spawn->soundTime, 15.0);
    // Distance 9 gives volume 0.9, the same falloff the positional sound cases use.
    EXPECT_EQ(sounds[0].channel->soundTransform().volume, 0.9);

    frames(framesFor(longestVoice()) + 10);  // the voice ends
    EXPECT_FALSE(spawn->soundPlaying);
    EXPECT_FALSE(spawn->currentSound);
}

// The distance is compared squared: 0.5 catches and sends the root to Died, 0.51 does not.
TEST_F(Ghosts, AGhostCatchesAtASquaredDistanceOfHalfACell) {
    for (double d : {0.5, 0.51}) {
        play({"######", "#P..s#", "######"});
        game->canSpawnGhost = false;
        auto ghost = chaser(*game, 3.5, 1.5);
        ghost->distance = d;
        ghost->update(0.016);
        EXPECT_EQ(std::dynamic_pointer_cast<Died>(root->currentState()) != nullptr, d <= 0.5) << d;
    }
}

// An update with no measured distance moves nothing and leaves moveTime at 0.
TEST_F(Ghosts, TheFirstFrameOfAGhostDoesNothing) {
    play({"######", "#P..s#", "######"});
    game->canSpawnGhost = false;
    auto ghost = chaser(*game, 3.5, 1.5);
    ghost->update(0.016);
    EXPECT_EQ(ghost->x, 3.5);
    EXPECT_EQ(chaseOf(*ghost).moveTime, 0.0);
}

// A step lasts 32 updates of 0.016 s, 0.512 s; the ghost lands exactly on the centre and only then
// chooses its next cell.
TEST_F(Ghosts, AStepTakesThirtyTwoUpdatesAndEndsAtACellCentre) {
    play({"########", "#P.....#", "########"});
    game->canSpawnGhost = false;
    auto ghost = chaser(*game, 4.5, 1.5);
    auto& chase = chaseOf(*ghost);
    ASSERT_EQ(chase.toCellX, 3);
    // Measured at squared distance 9: far enough never to catch, near enough to walk.
    ghost->distance = 9;
    for (int i = 0; i < 31; ++i) ghost->update(0.016);
    EXPECT_GT(ghost->x, 3.5);
    EXPECT_LT(ghost->x, 4.5);
    ghost->update(0.016);
    EXPECT_EQ(ghost->x, 3.5);
    EXPECT_EQ(chase.fromCellX, 3);
    EXPECT_EQ(chase.toCellX, 2);
    EXPECT_EQ(chase.moveTime, 0.0);
}

// The path from the cell the ghost stands in decides: up to five cells it steps on, six or more
// ends the chase.
TEST_F(Ghosts, ThePathDecidesTheNextStep) {
    // Where the player stands when the ghost at (7, 1) chooses: the next step, or the end.
    struct Case {
        const char* name;
        int playerX;
        std::optional<int> to;  // none: the chase ends
    } cases[] = {
        {"next to the ghost: into the player's cell", 6, 6},
        {"a path of five: on", 2, 6},
        {"a path of six: the end", 1, std::nullopt},
    };
    for (const Case& c : cases) {
        play({"############", "#..........#", "############"});
        game->canSpawnGhost = false;
        // Raising needs nothing here, but the player is first put three cells off so the chase
        // starts as a spawn point would start it.
        game->rc->camera.position->x = 4.5;  // a path of three, as a spawn point sees it
        auto ghost = chaser(*game, 7.5, 1.5);
        game->rc->camera.position->x = c.playerX + 0.5;
        chaseOf(*ghost).chooseNextCell();
        if (c.to) {
            EXPECT_EQ(chaseOf(*ghost).toCellX, *c.to) << c.name;
            EXPECT_EQ(game->currentGhost, ghost) << c.name;
        } else {
            EXPECT_FALSE(game->currentGhost) << c.name;
            EXPECT_FALSE(game->ghostSpawned) << c.name;
            // An ended chase detaches the ghost from the raycaster, frees currentGhost and
            // ghostSpawned, and stamps chaseEndTime for the five-second gate.
            EXPECT_FALSE(ghost->get_raycaster()) << c.name;
            EXPECT_TRUE(game->chaseEndTime) << c.name;
            EXPECT_FALSE(game->chasing()) << c.name;
        }
    }
}

// The wall at x = 3 leaves no path, so the ghost heads for the player's own cell, 1, rather than a
// cell next to it.
TEST_F(Ghosts, AnUnreachablePlayerIsWalkedAtThroughWalls) {
    play({"#######", "#P.#..#", "#######"});
    game->canSpawnGhost = false;
    auto ghost = chaser(*game, 4.5, 1.5);
    EXPECT_EQ(chaseOf(*ghost).toCellX, 1);
}

TEST_F(Ghosts, AChaseLostByDistanceEndsAtACellCentreAndStopsTheVoice) {
    play({"###########", "#.........#", "###########"});
    // Seen from x = 4, the ghost at x = 8 has a path of four cells.
    game->rc->camera.position->x = 4.5;
    game->canSpawnGhost = false;
    auto scream = game->playSound("assets/sound/ghost_scream.ogg");
    auto ghost = chaser(*game, 8.5, 1.5, scream);  // a path of four
    ghost->distance = 16;
    // From the next centre, x = 7, a path to x = 1 is six cells, beyond what the chase keeps.
    game->rc->camera.position->x = 1.5;  // away: six at the next centre
    for (int i = 0; i < 31; ++i) ghost->update(0.016);
    // The end is checked only at a cell centre, so the first 31 updates of the step keep the chase
    // and its scream.
    EXPECT_EQ(game->currentGhost, ghost) << "never in the middle of a step";
    EXPECT_TRUE(scream->playing());
    ghost->update(0.016);
    EXPECT_EQ(ghost->x, 7.5);
    EXPECT_FALSE(game->currentGhost);
    EXPECT_FALSE(game->chasing());
    EXPECT_FALSE(scream->playing()) << "stopped at once";
}

TEST_F(Ghosts, VoicesFollowOneAnotherAndPlayOutAfterTheEnd) {
    play({"###########", "#P........#", "###########"});
    game->canSpawnGhost = false;
    auto scream = game->playSound("assets/sound/ghost_scream.ogg");
    auto ghost = chaser(*game, 4.5, 1.5, scream);
    // With no distance the ghost neither steps nor catches, so the voice chain runs on without
    // play ending.
    ghost->visible = false;  // never measured: it stands still and catches nobody
    auto& chase = chaseOf(*ghost);
    std::vector<Started> voices;
    const int screamFrames = framesFor(lengthOf("assets/sound/ghost_scream.ogg")) + 10;
    // Frames run until a voice starts, for at most the scream's length plus ten frames.
    for (int i = 0; i < screamFrames && voices.empty(); ++i) voices = soundsDuring([&] { frame(); });
    ASSERT_EQ(voices.size(), 1u) << "the scream is followed by a voice";
    EXPECT_EQ(voices[0].channel, chase.currentSound);

    // Ending the level stops the chase but not the voice already playing; no new voice may follow
    // it.
    game->end();  // the level won: the chase ends, the voice plays on
    EXPECT_TRUE(chase.currentSound->playing());
    auto last = chase.currentSound;
    std::vector<Started> after;
    // The longest voice plus one second is enough for the last voice to end and for any follower
    // to have started.
    for (int i = 0; i < framesFor(longestVoice() + 1000); ++i) {
        auto now = soundsDuring([&] { frame(); });
        after.insert(after.end(), now.begin(), now.end());
    }
    EXPECT_FALSE(last->playing()) << "played to its end";
    size_t more = 0;
    for (const auto& s : after) more += s.name.find("ghost_") != std::string::npos;
    EXPECT_EQ(more, 0u) << "and none after it";
}

TEST_F(Ghosts, APlayerOutsideTheGridHasNoPath) {
    play({"#####", "#P..#", "#####"});
    auto start = std::make_shared<Cell>(Cell{3, 1});
    // From (3, 1) to the player at x = 1 the path holds two cells.
    EXPECT_EQ(game->pathToPlayer(start).size(), 2u);
    // Two of these positions are just outside the five-column grid and 1e12 is far off; none of
    // them yields a path.
    for (double x : {-2.5, 7.5, 1e12}) {
        game->rc->camera.position->x = x;
        EXPECT_TRUE(game->pathToPlayer(start).empty()) << x;
    }
}

TEST_F(Ghosts, SpawnPointsAndGhostsFarOutsideTheGridPlayOn) {
    // A level may put objects at any number; their cells saturate at the ends of the
    // 32-bit range, where squared distances overflow 64-bit integers.
    const char* places[][2] = {{"-3e9", "-3e9"}, {"-2147483648", "2147483647.5"}, {"1e300", "-1e300"}};
    for (const auto& [x, y] : places) {
        std::string text = levelText({"#######", "#P....#", "#######"});
        // The objects are spliced into the level's JSON just before its last closing bracket, so
        // the coordinates reach the parser as written.
        text.insert(text.rfind(']'), std::string(R"(, {"type": "ghost_spawn", "x": )") + x + R"(, "y": )" + y +
                                         R"(}, {"type": "ghost", "x": )" + x + R"(, "y": )" + y + "}");
        game = std::make_shared<Game>(GameMap::fromJson(text, "far.json"));
        root->setState(game);
        // Walking the player changes its cell, so the spawn points search again from their far
        // cells and find no path.
        keyDown(platform::Keyboard::W);
        frames(60);  // the spawn point searches its way each time the player changes cell
        keyUp(platform::Keyboard::W);
        EXPECT_EQ(root->currentState(), game) << x << ", " << y;
        EXPECT_FALSE(game->ghostSpawned) << x << ", " << y << ": no way from there";
        auto far = std::make_shared<Cell>(Cell{cellOf(std::stod(x)), cellOf(std::stod(y))});
        EXPECT_TRUE(game->pathToPlayer(far).empty()) << x << ", " << y;
    }
}

}  // namespace
}  // namespace game::test
