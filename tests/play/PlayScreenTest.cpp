// The play screen on the fake clock: steps and their sounds, input (the lay-bomb
// control by input mode, a bomb laid before any preview, running, pausing, keys let go
// under the pause menu), and the operations the world calls (chase music, coin meter
// (also of a level without coins), camera shake (also of a far bomb), the end of the
// game, which waits under the pause menu).
#include <cmath>

#include "code/Survived.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/BombPreview.h"
#include "code/menu/Pause.h"
#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"
#include "tests/play/PlayFixture.h"

namespace game::test {
namespace {

// Keyboard codes the tests press, taken from the platform's Keyboard constants so the tests follow
// whatever values it assigns.
constexpr int32_t KEY_W = platform::Keyboard::W, KEY_D = platform::Keyboard::D, KEY_SPACE = platform::Keyboard::SPACE,
                  KEY_ESCAPE = platform::Keyboard::ESCAPE, KEY_SHIFT = platform::Keyboard::LEFT_SHIFT;
// The gamepad counterparts: A lays a bomb as Space does, Start opens and closes the pause menu as
// Escape does, and the right shoulder runs as Shift does.
constexpr int32_t BUTTON_A = platform::GamepadButton::A, BUTTON_START = platform::GamepadButton::START,
                  BUTTON_RIGHT_SHOULDER = platform::GamepadButton::RIGHT_SHOULDER;
// One open row with the player at its west end, so the camera starts at x = 1.5 and walking moves
// it along +x.
const std::vector<std::string> CORRIDOR = {
    "##########",
    "#P.......#",
    "##########",
};
// An open 5 by 3 room with the player in the middle cell, (3.5, 2.5), and walls one cell beyond
// each edge of it.
const std::vector<std::string> ROOM = {
    "#######",
    "#.....#",
    "#..P..#",
    "#.....#",
    "#######",
};

using PlayScreen = PlayTest;

TEST_F(PlayScreen, StepSoundsAlternateAtEveryPointEightCellsWalked) {
    play(CORRIDOR);
    keyDown(KEY_W);
    frame();
    EXPECT_EQ(game->rc->camera.position->x, 1.5) << "the first frame has no view direction yet";
    std::vector<Started> steps;
    int mostInOneFrame = 0;
    // At 16 ms a frame, 110 frames walk about 2.6 cells. With a step every 0.8 cells, steps fall
    // at 0.8, 1.6 and 2.4, and the fourth, due at 3.2, is never reached.
    for (int i = 0; i < 110; ++i) {
        // soundsDuring compares the channels the screen lists before and after the frame, so only
        // sounds this frame started are gathered.
        auto now = soundsDuring([&] { frame(); });
        mostInOneFrame = std::max(mostInOneFrame, int(now.size()));
        steps.insert(steps.end(), now.begin(), now.end());
    }
    ASSERT_EQ(steps.size(), 3u) << "about 2.6 cells walked";
    // Steps alternate between the two assets and between a left and a right pan, starting on the
    // left.
    const char* names[] = {"assets/sound/step_1.ogg", "assets/sound/step_2.ogg", "assets/sound/step_1.ogg"};
    const double pans[] = {-0.2, 0.2, -0.2};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(steps[i].name, names[i]) << i;
        EXPECT_EQ(steps[i].channel->soundTransform(), platform::SoundTransform(1.0, pans[i])) << i;
    }
    EXPECT_EQ(mostInOneFrame, 1);
}

TEST_F(PlayScreen, OneStepSoundAFrameAndTheRestIsDropped) {
    play(CORRIDOR);
    keyDown(KEY_W);
    keyDown(KEY_SHIFT);
    frame();
    // A single 0.8 s update runs over two 0.8-cell steps, but only one step sound may start. The
    // leftover distance is dropped rather than carried into later frames.
    auto sounds = soundsDuring([&] { game->update(0.8); });  // 2.1 cells running
    EXPECT_NEAR(game->rc->camera.position->x, 1.5 + 0.8 * Game::RUN_SPEED * 0.8391, 0.01);
    EXPECT_EQ(count(sounds, "assets/sound/step_1.ogg"), 1u);
    EXPECT_EQ(game->cameraTraveledDistance, 0.0);
    // stepAlt reads 2 after a single step here and in the wall test below.
    EXPECT_EQ(game->stepAlt, 2);
}

TEST_F(PlayScreen, WalkingIntoAWallCountsOnlyWhatMoved) {
    play({"####", "#P.#", "####"});
    keyDown(KEY_W);
    // 1.5 + 1.2 = 2.7: the camera stops short of the wall column at x = 3.
    frames(80);  // reaches the wall (x = 2.7) after 1.2 cells
    EXPECT_NEAR(game->rc->camera.position->x, 2.7, 1e-9);
    const double walked = game->cameraTraveledDistance;
    frames(125);  // two more seconds against the wall: 3 cells if nothing stopped it
    // Pushing against the wall must add almost nothing to cameraTraveledDistance, or steps would
    // keep sounding while the camera stands still.
    EXPECT_LT(game->cameraTraveledDistance - walked, 0.1);
    EXPECT_EQ(game->stepAlt, 2) << "one step sound only";
}

TEST_F(PlayScreen, TheLayBombControlFollowsTheInputMode) {
    // (mode, the control released, the other one held): a bomb or not.
    struct Case {
        const char* name;
        bool gamepad;
        bool releaseSpace;  // else button A
        // holdSpace and holdA say which controls are down before the release; the released one is
        // always among them.
        bool holdSpace, holdA;
        bool bomb;
    } cases[] = {
        {"keyboard: Space released", false, true, true, false, true},
        {"keyboard: A released while Space is held", false, false, true, true, true},
        {"keyboard: A released, Space not held", false, false, false, true, false},
        {"gamepad: A released", true, false, false, true, true},
        {"gamepad: Space released while A is held", true, true, true, true, true},
        {"gamepad: Space released, A not held", true, true, true, false, false},
    };
    for (const Case& c : cases) {
        play(ROOM);
        // Two frames give the camera a view direction before anything is pressed.
        frames(2);
        if (c.holdSpace) keyDown(KEY_SPACE);
        if (c.holdA) root->onGamepadButtonDown(BUTTON_A);
        // The stick event only switches the mode. A zero value keeps it from turning the view.
        if (c.gamepad) root->onGamepadAxisMove(platform::GamepadAxis::RIGHT_Y, 0.0);  // any stick event sets the mode
        ASSERT_EQ(game->inputMode, c.gamepad ? InputMode::GAMEPAD : InputMode::KEYBOARD) << c.name;
        if (c.releaseSpace)
            keyUp(KEY_SPACE);
        else
            root->onGamepadButtonUp(BUTTON_A);
        // Bombs are counted right after the release with no frame in between, so the bomb is laid
        // by the release handler itself.
        EXPECT_EQ(spritesOf<obj::Bomb>().size(), c.bomb ? 1u : 0u) << c.name;
    }
}

TEST_F(PlayScreen, TheBombGoesAheadOrIntoTheCameraCell) {
    play(ROOM);  // facing +x from (3.5, 2.5)
    frame();
    // While Space is held, the preview stands on the centre of the cell ahead, (4.5, 2.5).
    keyDown(KEY_SPACE);
    frame();
    EXPECT_TRUE(game->bombPreviewSprite->visible);
    EXPECT_EQ(game->bombPreviewSprite->x, 4.5);
    EXPECT_EQ(game->bombPreviewSprite->y, 2.5);
    keyUp(KEY_SPACE);
    frame();
    ASSERT_EQ(spritesOf<obj::Bomb>().size(), 1u);
    EXPECT_FALSE(game->bombPreviewSprite->visible);

    // Against the wall the cell ahead blocks: the camera's own cell.
    game->rc->camera.position->x = 5.6;
    keyDown(KEY_SPACE);
    frame();
    EXPECT_EQ(game->bombPreviewSprite->x, 5.5);
    keyUp(KEY_SPACE);
    // No frame runs after this release either: the bomb takes the preview's cell as it stood at
    // the last frame.
    EXPECT_EQ(spritesOf<obj::Bomb>().back()->x, 5.5);
}

TEST_F(PlayScreen, TheBombGoesToTheLastPreviewedCellWhileTurning) {
    // The view turns after each preview is placed, so the cell ahead at the release is
    // often another one than the cell shown.
    for (const bool gamepad : {false, true}) {
        SCOPED_TRACE(gamepad ? "gamepad" : "keyboard");
        play(ROOM);
        frame();
        auto press = [&] {
            if (gamepad) root->onGamepadButtonDown(BUTTON_A);
            else keyDown(KEY_SPACE);
        };
        auto release = [&] {
            if (gamepad) root->onGamepadButtonUp(BUTTON_A);
            else keyUp(KEY_SPACE);
        };
        // Holds a turn to the right through the whole loop, on the stick or on the arrow key
        // depending on the mode.
        if (gamepad) root->onGamepadAxisMove(platform::GamepadAxis::RIGHT_X, 1.0);
        else keyDown(platform::Keyboard::RIGHT);
        press();
        int moved = 0;
        // Each pass renders a frame, notes where the preview stands, releases to lay a bomb there
        // and presses again, so every frame gets its own preview and bomb.
        for (int i = 0; i < 125; ++i) {  // a whole turn, two seconds
            frame();
            ASSERT_TRUE(game->bombPreviewSprite->visible);
            const double px = game->bombPreviewSprite->x, py = game->bombPreviewSprite->y;
            const auto& camera = game->rc->camera;
            // The centre of the cell now ahead of the camera. Counts the frames in which the view
            // has already turned away from the cell the preview shows.
            moved += cellOf(camera.position->x + camera.direction.x) + 0.5 != px ||
                     cellOf(camera.position->y + camera.direction.y) + 0.5 != py;
            const size_t before = spritesOf<obj::Bomb>().size();
            release();
            auto bombs = spritesOf<obj::Bomb>();
            ASSERT_EQ(bombs.size(), before + 1) << i;
            EXPECT_EQ(bombs.back()->x, px) << i;
            EXPECT_EQ(bombs.back()->y, py) << i;
            press();
        }
        EXPECT_GT(moved, 0) << "the view turned off the shown cell now and then";
    }
}

TEST_F(PlayScreen, ABombLaidBeforeAnyPreviewGoesWhereThePreviewWould) {
    // No frame has run, so the camera has no view direction yet and there is no cell ahead to use.
    play({"#######", "#.....#", "#..P..#", "#.....#", "#######"});
    keyDown(KEY_SPACE);
    keyUp(KEY_SPACE);
    auto bombs = spritesOf<obj::Bomb>();
    ASSERT_EQ(bombs.size(), 1u);
    EXPECT_EQ(bombs[0]->x, 3.5) << "no view direction yet: the camera's own cell, never (0, 0)";
    EXPECT_EQ(bombs[0]->y, 2.5);
}

TEST_F(PlayScreen, ShiftOrTheRightShoulderRunInEitherMode) {
    // One frame of sideways motion: 1.8 cells a second walking, 3.2 running.
    struct Case {
        const char* name;
        bool gamepad, shift, shoulder;
        double speed;
    } cases[] = {
        {"keys", false, false, false, Game::MOVE_SPEED},
        {"keys and Shift", false, true, false, Game::RUN_SPEED},
        {"keys and the right shoulder", false, false, true, Game::RUN_SPEED},
        {"stick and Shift", true, true, false, Game::RUN_SPEED},
        {"stick and the right shoulder", true, false, true, Game::RUN_SPEED},
    };
    for (const Case& c : cases) {
        play(ROOM);
        frame();
        if (c.shift) keyDown(KEY_SHIFT);
        // The shoulder is held even in keyboard mode, and Shift even in gamepad mode: either
        // control runs in either mode.
        if (c.shoulder) root->onGamepadButtonDown(BUTTON_RIGHT_SHOULDER);
        if (c.gamepad)
            root->onGamepadAxisMove(platform::GamepadAxis::LEFT_X, 1.0);
        else
            keyDown(KEY_D);
        const platform::Point before = *game->rc->camera.position;
        // One 100 ms frame, so the expected distance is 0.1 × speed, for example 0.32 cells when
        // running.
        frame(100);
        const platform::Point after = *game->rc->camera.position;
        EXPECT_NEAR(std::hypot(after.x - before.x, after.y - before.y), 0.1 * c.speed, 1e-9) << c.name;
        EXPECT_GT(after.y, before.y) << c.name << ": D moves to the right of the picture (+y facing +x)";
    }
}

TEST_F(PlayScreen, EscapeAndStartOpenThePauseScreenUnrecorded) {
    play(ROOM);
    frame();
    keyDown(KEY_ESCAPE);
    auto pause = std::dynamic_pointer_cast<menu::Pause>(root->currentState());
    ASSERT_TRUE(pause);
    // The pause screen keeps the play screen to return to.
    EXPECT_EQ(pause->backTo, game);
    // The key that opened the menu is not left in the play screen's held keys, where it would act
    // after the resume.
    EXPECT_FALSE(game->inputKeys.count(KEY_ESCAPE));
    keyDown(KEY_ESCAPE);
    EXPECT_EQ(root->currentState(), game);

    root->onGamepadButtonDown(BUTTON_START);
    ASSERT_TRUE(std::dynamic_pointer_cast<menu::Pause>(root->currentState()));
    EXPECT_FALSE(game->gamepadButtons.count(BUTTON_START));
    root->onGamepadButtonDown(BUTTON_START);
    EXPECT_EQ(root->currentState(), game);
}

TEST_F(PlayScreen, AKeyLetGoUnderThePauseMenuIsUpAfterTheResumeAndOneStillHeldHoldsOn) {
    struct Case {
        const char* name;
        int32_t key;
        bool letGo;
    } cases[] = {
        {"W let go", KEY_W, true},
        {"W still held", KEY_W, false},
        {"Space let go", KEY_SPACE, true},
        {"Space still held", KEY_SPACE, false},
    };
    for (const Case& c : cases) {
        play(CORRIDOR);
        // Each case makes a new screen, but the key stays held from the previous case until the
        // keyUp at the end of the loop.
        frame();  // rendered once: the camera has a direction to walk in
        keyDown(c.key);
        frame();
        keyDown(KEY_ESCAPE);
        // The release, if any, comes while the pause menu is current, so the play screen itself
        // never sees it.
        frames(5);
        if (c.letGo) keyUp(c.key);
        keyDown(KEY_ESCAPE);
        ASSERT_EQ(root->currentState(), game) << c.name;
        const double before = game->rc->camera.position->x;
        frames(10);
        // Movement shows only when W is still held after the resume. A W let go under the menu
        // must not keep walking.
        EXPECT_EQ(game->rc->camera.position->x != before, c.key == KEY_W && !c.letGo) << c.name << ": walks on";
        EXPECT_EQ(game->bombPreviewSprite->visible, c.key == KEY_SPACE && !c.letGo) << c.name << ": the preview";
        EXPECT_TRUE(spritesOf<obj::Bomb>().empty()) << c.name << ": Space let go under the menu lays no bomb";
        keyUp(c.key);
    }
}

TEST_F(PlayScreen, ChaseMusicStartsOnceAndAnIdleEndChangesNothing) {
    play(ROOM);
    frame();
    auto ambience = game->ambientSound();
    ASSERT_TRUE(ambience);
    // endChase with no chase running leaves the ambience playing and sets no end time.
    game->endChase();
    EXPECT_EQ(game->ambientSound(), ambience);
    EXPECT_FALSE(game->chaseEndTime);

    // Two startChase calls in a row: the second must not start the piano hit or the music again.
    auto sounds = soundsDuring([&] {
        game->startChase();
        game->startChase();
    });
    EXPECT_EQ(count(sounds, "assets/sound/piano_hit.ogg"), 1u);
    EXPECT_EQ(count(sounds, "assets/sound/chase_music.ogg"), 1u);
    EXPECT_FALSE(ambience->playing());
    EXPECT_EQ(game->chasingSound()->soundTransform().volume, 0.0);
    // 70 frames, about 1.1 s, cover the one-second fade-in.
    frames(70);
    EXPECT_EQ(game->chasingSound()->soundTransform().volume, 1.0) << "faded in over a second";

    auto chase = game->chasingSound();
    sounds = soundsDuring([&] { game->endChase(); });
    EXPECT_EQ(count(sounds, "assets/sound/ambience.ogg"), 1u);
    EXPECT_FALSE(game->chaseEndTime) << "no ghost, no end time";
    // At 1.6 s the music is still playing but nearly silent. At 3.2 s, past its three-second fade,
    // it has stopped.
    frames(100);
    EXPECT_TRUE(chase->playing());
    EXPECT_LT(chase->soundTransform().volume, 0.1);
    frames(100);
    EXPECT_FALSE(chase->playing()) << "stopped after its three-second fade";
}

TEST_F(PlayScreen, TheCoinMeterGrowsByThirdsAndHoldsWithinItsRow) {
    play({"#######", "#Pccc.#", "#######"});
    auto yellow = [&] {
        int n = 0;
        // Counts the yellow pixels along the meter's top row, which is 32 pixels wide.
        for (int x = 0; x < 32; ++x) n += game->coinsHud->bitmapData()->getPixel32(x, 0) == 0xFFFFFF00;
        return n;
    };
    EXPECT_EQ(yellow(), 0);
    // With 3 coins each coin fills a third of 32 pixels, rounded down: 10.67 gives 10, 21.33 gives
    // 21, and 32 gives 32.
    const int want[] = {10, 21, 32};
    for (int i = 0; i < 3; ++i) {
        game->map->collectedCoins = i + 1;
        game->updateCoinsHUD();
        EXPECT_EQ(yellow(), want[i]) << i + 1 << " coins";
    }
    EXPECT_EQ(game->coinsHud->alpha(), 0.5);
}

TEST_F(PlayScreen, TheCoinMeterOfALevelWithoutCoins) {
    play({"#####", "#P..#", "#####"});
    // With numCoins 0, the meter is empty at zero coins collected and full after one.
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

TEST_F(PlayScreen, AShakeSwingsAroundTheRestOffsetAndEndsThere) {
    play(ROOM);
    frame();
    game->shake(1.0, 1.0);
    int moved = 0;
    // For 62 frames after the shake starts, the view offset stays within 8 pixels of its rest
    // offset (-4, -4) and is mostly away from it.
    for (int i = 0; i < 62; ++i) {
        frame();
        const double x = game->rc->x(), y = game->rc->y();
        EXPECT_TRUE(x >= -12 && x <= 4 && y >= -12 && y <= 4) << i << ": " << x << ", " << y;
        moved += x != -4 || y != -4;
    }
    EXPECT_GT(moved, 30);
    // 63 frames of 16 ms make 1008 ms: the one-second shake is over and the view is back at (-4,
    // -4).
    frame();  // 63 frames: a second has passed
    EXPECT_EQ(game->rc->x(), -4);
    EXPECT_EQ(game->rc->y(), -4);

    // A shake started during another replaces it with a full time.
    game->shake(1.0, 1.0);
    frames(30);
    // A second shake 30 frames into the first. Passes 33 and on of the next loop fall after the
    // first shake's 63 frames, so the shake must still be running there.
    game->shake(1.0, 1.0);
    int movedLate = 0;
    for (int i = 0; i < 62; ++i) {
        frame();
        if (i >= 33) movedLate += game->rc->x() != -4 || game->rc->y() != -4;
    }
    EXPECT_GT(movedLate, 0) << "still shaking after the first shake would have ended";
    frame();
    EXPECT_EQ(game->rc->x(), -4);
    EXPECT_EQ(game->rc->y(), -4);
}

TEST_F(PlayScreen, AFarBombDoesNotThrowTheView) {
    play({"##########################", "#P.......................#", "##########################"});
    frame();
    // 23.5 - 1.5 = 22 cells from the camera along the same row.
    auto bomb = std::make_shared<obj::Bomb>(23.5, 1.5, 10.0);
    game->rc->addSprite(bomb);
    frame();  // measured: 22 cells away
    ASSERT_TRUE(bomb->distance);
    // Setting the fuse time to 0 makes the bomb burst in the next frame.
    bomb->time = 0;
    auto sounds = soundsDuring([&] { frame(); });
    ASSERT_EQ(count(sounds, "assets/sound/explosion.ogg"), 1u);
    EXPECT_LT(sounds[0].channel->soundTransform().volume, 0.0) << "the volume stays as it falls";
    // Over 70 frames, more than a second, the view never leaves its rest offset, so the distant
    // blast starts no shake.
    for (int i = 0; i < 70; ++i) {
        EXPECT_EQ(game->rc->x(), -4) << i;
        EXPECT_EQ(game->rc->y(), -4) << i;
        frame();
    }
}

TEST_F(PlayScreen, TheSurvivedScreenFollowsFiveSecondsAfterTheEnd) {
    play(ROOM);
    frame();
    game->end();
    // Once the game has ended, no ghost may be spawned.
    EXPECT_FALSE(game->canSpawnGhost);
    // 150 frames of 16 ms are 2.4 s; 300 are 4.8 s and 320 are 5.12 s, which passes the five
    // seconds.
    frames(150);  // 2.4 s: the fade has begun
    EXPECT_LT(game->alpha(), 1.0);
    EXPECT_EQ(root->currentState(), game);
    frames(150);  // 4.8 s
    EXPECT_EQ(root->currentState(), game);
    frames(20);  // 5.12 s
    EXPECT_TRUE(std::dynamic_pointer_cast<Survived>(root->currentState()));
}

TEST_F(PlayScreen, TheEndOfTheGameWaitsUnderThePauseMenu) {
    play({"#####", "#P..#", "#####"});
    frame();
    game->end();
    frames(100);  // 1.6 s of the 2 s before the fade
    // Paused 1.6 s after the end. Time spent under the menu must not count toward the 2 s delay
    // before the fade or the 5 s before the next screen.
    game->pause();
    frames(400);  // 6.4 s
    EXPECT_TRUE(std::dynamic_pointer_cast<menu::Pause>(root->currentState())) << "the player keeps the pause menu";
    // Comes back as the menu's resume does, by making the play screen current again.
    root->setState(game);
    EXPECT_EQ(game->alpha(), 1.0) << "the fade has not begun";
    // 100 frames before the pause plus these 50 give 2.4 s of play since the end; the later checks
    // count play time only.
    frames(50);  // 2.4 s of play
    EXPECT_LT(game->alpha(), 1.0);
    frames(150);  // 4.8 s
    EXPECT_EQ(root->currentState(), game);
    frames(20);  // 5.12 s
    EXPECT_TRUE(std::dynamic_pointer_cast<Survived>(root->currentState()));
}

}  // namespace
}  // namespace game::test
