// Screens and their input and sounds: only the current screen hears input, a screen
// that comes back takes the keys, buttons and sticks as they are now, every gamepad is
// routed, the stick threshold, and sounds paused on leaving play on as the same
// channels from where they were, and their tweens wait with them.
#include "tests/shell/ShellFixture.h"

#include <filesystem>
#include <functional>
#include <fstream>
#include <vector>

#include "platform/app/Keyboard.h"
#include "platform/assets/AssetLibrary.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Mixer.h"
#include "platform/sound/SoundMixer.h"
#include "platform/tween/SoundTween.h"
#include "platform/tween/Tween.h"

using platform::GamepadAxis;
using platform::GamepadButton;
using platform::Keyboard;

namespace {

// Serves twice: as the path, relative to the sound folder, where the file is written, and as the
// key that playSound, playingSounds and pausedSounds use for the sound.
const char* LOOP = "assets/sound/loop.ogg";

// The sound library's folder: made once a process, removed as the process ends.
const std::filesystem::path& soundFolder() {
    // A function-local static whose destructor runs at process exit. The error_code overload of
    // remove_all keeps a failed removal from throwing during static destruction.
    struct Folder {
        std::filesystem::path path;
        ~Folder() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    // The process id in the name keeps separate test processes apart. Being static, the path is
    // built once, so every test in the process writes into the same folder.
    static const Folder folder{std::filesystem::temp_directory_path() / ("shell-test-" + std::to_string(getpid()))};
    return folder.path;
}

// A library "default" with one sound (3 s of silence through the fake decoder).
void registerSoundLibrary() {
    const auto& root = soundFolder();
    std::filesystem::create_directories(root / "assets/sound");
    // The file only has to exist at the path the manifest names; its bytes are not real audio.
    std::ofstream(root / LOOP) << "not really ogg";
    std::string error;
    // The base passed here ends in "/" so that the manifest's relative path resolves to the file
    // written just above.
    auto library = platform::AssetLibrary::fromManifestText(
        R"({"name": "default", "assets": [{"path": "assets/sound/loop.ogg", "type": "SOUND"}]})",
        root.string() + "/", &error);
    // An ASSERT inside a void helper leaves only this helper. The calling test goes on and then
    // fails on its own ASSERT_TRUE for the channel.
    ASSERT_TRUE(library) << error;
    library->load();
    platform::Assets::registerLibrary("default", library);
}

// Moves the fake clock and lets the mixer follow it, 100 ms at a time.
void advance(uint32_t ms) {
    // The last step takes the remainder: advance(250) moves 100, 100, then 50 ms, and advance(0)
    // does nothing. The mixer sees each step, so a sound that ends mid-way is noticed within 100
    // ms of its end.
    for (uint32_t done = 0; done < ms; done += 100) {
        fake::ms += std::min<uint32_t>(100, ms - done);
        platform::SoundMixer::update(fake::ms);
    }
}

}  // namespace

TEST_F(ShellTest, OnlyTheCurrentScreenGetsInputAndComesBackToItAsItIsNow) {
    startGame();
    auto game = screen("game");
    auto pause = screen("pause");
    root->setState(game);
    fake::events = {
        fake::event(LIME_EVENT_PAD_CONNECT, 1, 0, 0, "Pad"),
        fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::W),
        fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::LEFT_SHIFT),
        fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A),
        fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::RIGHT_SHOULDER),
        fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_X, 0.8),
        fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_Y, -0.6),
    };
    // Swallows the "Gamepad connected" line printed when the pad connects.
    testing::internal::CaptureStdout();
    app->runFrame();
    testing::internal::GetCapturedStdout();
    // The frame's last event was a pad axis, so the game screen is in gamepad mode before it is
    // left.
    ASSERT_EQ(InputMode::GAMEPAD, game->inputMode);
    root->setState(pause);  // what Escape does on the play screen
    // From here on the log holds only what the pause screen hears.
    log.clear();
    fake::events = {
        fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::W),
        fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::S),  // pressed while away, still held
        fake::event(LIME_EVENT_PAD_BUTTON_UP, 1, GamepadButton::A),
        fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_X, 0.1),
        fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::RIGHT_X, -0.7),
        fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ESCAPE),
    };
    app->runFrame();
    // Axis events leave no line, because RecordingState logs only keys and buttons. Escape reaches
    // the pause screen but changes nothing here, since a RecordingState does not act on keys.
    EXPECT_EQ((std::vector<std::string>{"pause keyUp 119", "pause keyDown 115", "pause buttonUp 0", "pause keyDown 27",
                                        "pause update", "pause render"}),
              log);
    // Coming back, the game screen takes up the keys, buttons and sticks as they stand now,
    // without hearing the events it missed.
    root->setState(game);
    EXPECT_FALSE(game->inputKeys.at(Keyboard::W)) << "W was let go while away";
    EXPECT_TRUE(game->inputKeys.at(Keyboard::LEFT_SHIFT)) << "still held";
    EXPECT_FALSE(game->inputKeys.count(Keyboard::S)) << "a press it did not hear is not taken as held";
    EXPECT_FALSE(game->gamepadButtons.at(GamepadButton::A));
    EXPECT_TRUE(game->gamepadButtons.at(GamepadButton::RIGHT_SHOULDER));
    // LEFT_X was last 0.1, under the 0.25 threshold checked in StickThreshold, so it reads as 0.
    EXPECT_EQ(0.0, game->gamepadMovement.x) << "where the stick is now, within the dead zone";
    // LEFT_Y was set to -0.6 before leaving and is stored as +0.6.
    EXPECT_EQ(0.6, game->gamepadMovement.y) << "unmoved, negated as ever";
    EXPECT_EQ(-0.7, game->gamepadDirection.x) << "moved while away";
    EXPECT_EQ(InputMode::GAMEPAD, game->inputMode) << "catching up is no new event";
    // The root records the frame's last event, a key (Escape), while the screen's own mode stays
    // GAMEPAD.
    EXPECT_EQ(InputMode::KEYBOARD, root->lastInputMethod);

    // A screen shown the first time keeps the record it was made with (a new menu does
    // not take the stick that steered the game as a push of its own).
    auto fresh = screen("fresh");
    // Never current before, this screen catches up with nothing: RIGHT_X is still held at -0.7,
    // yet it reads 0.
    root->setState(fresh);
    EXPECT_EQ(0.0, fresh->gamepadDirection.x);
}

TEST_F(ShellTest, KeyMovementFromHeldKeys) {
    startGame();
    auto game = screen("game");
    root->setState(game);
    game->keyDown(Keyboard::W, 0);
    game->keyDown(Keyboard::S, 0);
    // W and S held together cancel out.
    EXPECT_EQ(0.0, game->keyMovementY());
    game->keyUp(Keyboard::W, 0);
    // S alone gives -1, so W counts +1 on this axis.
    EXPECT_EQ(-1.0, game->keyMovementY());
    game->keyDown(Keyboard::RIGHT, 0);
    EXPECT_EQ(1.0, game->keyDirectionX());
    // The screen is in keyboard mode after these key calls, so the combined direction follows the
    // keys.
    EXPECT_EQ(1.0, game->inputDirectionX());
}

TEST_F(ShellTest, TwoGamepadsAreBothRoutedToTheCurrentScreen) {
    startGame();
    auto a = screen("A");
    root->setState(a);
    log.clear();
    // Capture starts before the frame so that both connection lines can be checked.
    testing::internal::CaptureStdout();
    fake::events = {
        fake::event(LIME_EVENT_PAD_CONNECT, 1, 0, 0, "First Pad"),
        fake::event(LIME_EVENT_PAD_CONNECT, 2, 0, 0, "Second Pad"),
        fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A),
        fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 2, GamepadButton::START),
        fake::event(LIME_EVENT_PAD_AXIS, 2, GamepadAxis::LEFT_X, 0.75),
        fake::event(LIME_EVENT_PAD_BUTTON_UP, 1, GamepadButton::A),
    };
    app->runFrame();
    std::string out = testing::internal::GetCapturedStdout();
    // The expected text includes the source tag and line of the log call, so moving that call
    // breaks this check.
    EXPECT_NE(std::string::npos, out.find("code/Main:66: Gamepad connected: First Pad\n")) << out;
    EXPECT_NE(std::string::npos, out.find("code/Main:66: Gamepad connected: Second Pad\n")) << out;
    // Buttons from both pads arrive in event order on the one current screen; pad 2's axis leaves
    // no log line.
    EXPECT_EQ((std::vector<std::string>{"A buttonDown 0", "A buttonDown 6", "A buttonUp 0", "A update", "A render"}),
              log);
    EXPECT_EQ(0.75, a->gamepadMovement.x);
    EXPECT_EQ(InputMode::GAMEPAD, root->lastInputMethod);
    ASSERT_TRUE(root->activeGamepad);
    // The active pad is the second one, even though the frame's last event came from pad 1.
    EXPECT_EQ("Second Pad", root->activeGamepad->name());
}

TEST_F(ShellTest, StickThreshold) {
    struct Case {
        const char* name;
        int32_t axis;
        double value;
        double wantMoveX, wantMoveY, wantDirX;
    };
    // The threshold is 0.25 and inclusive. Below it the value becomes 0 whatever its sign; at or
    // above it the value passes unchanged, apart from the LEFT_Y negation.
    const Case cases[] = {
        {"below the threshold is 0", GamepadAxis::LEFT_X, 0.2, 0, 0, 0},
        {"negative below is 0", GamepadAxis::LEFT_Y, -0.2, 0, 0, 0},
        {"exactly 0.25 kept", GamepadAxis::LEFT_X, 0.25, 0.25, 0, 0},
        {"exactly -0.25 kept", GamepadAxis::LEFT_X, -0.25, -0.25, 0, 0},
        {"left y is negated", GamepadAxis::LEFT_Y, 0.5, 0, -0.5, 0},
        {"right x", GamepadAxis::RIGHT_X, -1.0, 0, 0, -1.0},
        {"right y changes nothing", GamepadAxis::RIGHT_Y, 1.0, 0, 0, 0},
        {"trigger changes nothing", GamepadAxis::TRIGGER_RIGHT, 1.0, 0, 0, 0},
    };
    for (const auto& c : cases) {
        // A fresh State for each case, so no axis value carries over from the case before.
        State s;
        // A key press first puts the screen in keyboard mode, so each case shows the axis
        // switching it to gamepad.
        s.keyDown(Keyboard::W, 0);
        ASSERT_EQ(InputMode::KEYBOARD, s.inputMode);
        s.gamepadAxis(c.axis, c.value);
        EXPECT_EQ(InputMode::GAMEPAD, s.inputMode) << c.name << ": every axis switches the mode";
        EXPECT_EQ(c.wantMoveX, s.gamepadMovement.x) << c.name;
        EXPECT_EQ(c.wantMoveY, s.gamepadMovement.y) << c.name;
        EXPECT_EQ(c.wantDirX, s.gamepadDirection.x) << c.name;
        // Even with W held, the gamepad value wins once the mode is GAMEPAD.
        EXPECT_EQ(c.wantMoveY, s.inputMovementY()) << c.name << ": held W is ignored in gamepad mode";
    }
}

TEST_F(ShellTest, APausedSoundPlaysOnAsTheSameChannelFromItsPositionWithItsLoops) {
    registerSoundLibrary();
    // Earlier tests may leave channels in the mixer. Clearing them, and letting the mixer catch
    // up, makes channelCount start from 0.
    platform::SoundMixer::stopAll();
    platform::SoundMixer::update(fake::ms);
    startGame();
    auto game = screen("game");
    auto pause = screen("pause");
    root->setState(game);
    // The 5 is what keeps this channel playing past the sound's 3 s end later in the test. The
    // transform is checked again after the resume.
    auto loop = game->playSound(LOOP, std::nullopt, 5, platform::SoundTransform(0.5, -0.25));
    auto stopped = game->playSound(LOOP);
    ASSERT_TRUE(loop && stopped);
    // 1500 ms in 15 steps of 100.
    advance(1500);
    stopped->stop();  // directly, not through stopSound: still listed, silent
    // Positions move in whole mixing blocks (about 23 ms each).
    const double pausedAt = loop->position();
    // The 50 ms tolerance covers the whole-block steps, about two blocks either way.
    EXPECT_NEAR(1500, pausedAt, 50);

    // Leaving the screen through setState is what pauses its sounds.
    root->setState(pause);
    EXPECT_FALSE(loop->playing());
    EXPECT_TRUE(loop->paused());
    EXPECT_EQ(0, platform::SoundMixer::channelCount()) << "a held channel takes no voice";
    EXPECT_TRUE(game->playingSounds.empty());
    ASSERT_TRUE(game->pausedSounds.has_value());
    // Of the two listed channels, only the one still playing is held.
    ASSERT_EQ(1u, (*game->pausedSounds)[LOOP].size()) << "the stopped one is not held";
    EXPECT_EQ(pausedAt, (*game->pausedSounds)[LOOP][0].position);
    advance(1000);  // time spent on the pause screen does not move the paused sound
    EXPECT_EQ(pausedAt, loop->position());
    // The second pause must not overwrite the record from the first, or the resume would lose the
    // held channel.
    game->pauseSounds();  // a second pause before the resume keeps what the first held
    EXPECT_EQ(1u, (*game->pausedSounds)[LOOP].size());

    // Returning resumes the held channels and clears the record.
    root->setState(game);
    EXPECT_FALSE(game->pausedSounds.has_value());
    ASSERT_EQ(1u, game->playingSounds[LOOP].size());
    EXPECT_EQ(loop, game->playingSounds[LOOP][0]) << "the very channel the caller holds";
    EXPECT_TRUE(loop->playing());
    EXPECT_FALSE(stopped->playing());
    EXPECT_EQ(pausedAt, loop->position());
    EXPECT_EQ(platform::SoundTransform(0.5, -0.25), loop->soundTransform());

    // 1500 ms played plus 1800 is 3300 ms, past the 3000 ms end. Since the loops were kept, the
    // sound started over and sits about 300 ms into its next pass.
    advance(1800);  // past the 3 s end: its loops were kept
    EXPECT_TRUE(loop->playing());
    EXPECT_LT(loop->position(), 1000);
    // stopSound both stops the channel and drops it from the screen's list.
    game->stopSound(loop);
    EXPECT_FALSE(loop->playing());
    EXPECT_TRUE(game->playingSounds[LOOP].empty());
}

TEST_F(ShellTest, APausedScreenHoldsItsTweensAndTheFadesOfItsSounds) {
    registerSoundLibrary();
    platform::SoundMixer::stopAll();
    // Clears tweens left by earlier tests so that they do not run during these frames.
    platform::Tweens::global().clear();
    startGame();
    auto game = screen("game");
    root->setState(game);
    app->runFrame();
    // Nine loops keep the sound alive well past the 1 s fade.
    auto channel = game->playSound(LOOP, std::nullopt, 9);
    ASSERT_TRUE(channel);
    int done = 0;
    // Fades the screen's alpha to 0 over 1 s.
    platform::tween(std::static_pointer_cast<platform::DisplayObject>(game), 1.0, {{"alpha", 0.0}})
        .ease(platform::ease::linear)
        .onComplete([&done] { ++done; });
    // Fades the channel's volume to 0 over 1 s. Each completion adds one to done.
    platform::transform(channel, 1.0).sound(0.0).ease(platform::ease::linear).onComplete([&done] { ++done; });
    auto step = [&](uint32_t ms) {
        fake::ms += ms;
        app->runFrame();
    };
    // 400 ms into a linear 1 s fade from 1 to 0 gives 1 − 0.4 = 0.6.
    step(400);
    EXPECT_NEAR(0.6, game->alpha(), 1e-9);
    EXPECT_NEAR(0.6, channel->soundTransform().volume, 1e-9);
    root->setState(screen("pause"));
    // Five seconds away from the screen advance neither tween.
    step(5000);
    EXPECT_NEAR(0.6, game->alpha(), 1e-9) << "held";
    EXPECT_NEAR(0.6, channel->soundTransform().volume, 1e-9);
    EXPECT_EQ(0, done);
    root->setState(game);
    // 400 + 300 = 700 ms of the fade gives 0.3, because the time spent paused is not counted.
    step(300);
    EXPECT_NEAR(0.3, game->alpha(), 1e-9) << "on from where it was";
    EXPECT_NEAR(0.3, channel->soundTransform().volume, 1e-9);
    // 1000 ms reached: both tweens complete, so done becomes 2.
    step(300);
    EXPECT_EQ(2, done);
}

TEST_F(ShellTest, StopSoundStopsAChannelForGoodWhetherItPlaysIsPausedOrHasEnded) {
    registerSoundLibrary();
    platform::SoundMixer::stopAll();
    platform::SoundMixer::update(fake::ms);
    startGame();
    // Mixes by hand, as an audio device does between frames: past the 3 s end.
    auto playToTheEnd = [] {
        std::vector<float> out(2 * 1024);
        // 3100 ms of frames, in blocks of 1024 (two floats per frame), carries the 3 s sound past
        // its end without the fake clock moving.
        for (int frames = 0; frames < 3100 * platform::Mixer::RATE / 1000; frames += 1024)
            platform::SoundMixer::mixer().mix(out.data(), 1024);
    };
    struct Case {
        const char* name;
        std::function<void(const std::shared_ptr<State>& other)> bring;  // to the situation of the stop
        // Expected calls to the listener added below, counted over the whole case.
        int completions;  // heard by a listener of the channel, all told
    };
    const Case cases[] = {
        {"playing", [](const std::shared_ptr<State>&) {}, 0},
        {"paused", [this](const std::shared_ptr<State>& other) { root->setState(other); }, 0},
        {"ended as its screen was left, the completion held for the return",
         [&](const std::shared_ptr<State>& other) {
             // The sound ends in the mix while its screen is current. It is left before the
             // completion is delivered, so the completion is held for the return, and stopSound
             // must then drop it.
             playToTheEnd();
             root->setState(other);
             platform::SoundMixer::deliverCompletions();
         },
         0},
        {"completed",
         [&](const std::shared_ptr<State>&) {
             playToTheEnd();
             platform::SoundMixer::deliverCompletions();
         },
         1},
    };
    // Each case builds new screens and a new channel, so nothing from an earlier case is on
    // screen.
    for (const Case& c : cases) {
        auto game = screen("game");
        auto other = screen("other");
        root->setState(game);
        auto channel = game->playSound(LOOP);
        ASSERT_TRUE(channel) << c.name;
        int completions = 0;
        channel->addEventListener(platform::Event::SOUND_COMPLETE,
                                  platform::listener([&completions](platform::Event&) { ++completions; }));
        c.bring(other);
        game->stopSound(channel);
        root->setState(game);
        // Gives any held completion or resumed channel a second to show itself.
        advance(1000);
        EXPECT_FALSE(channel->playing()) << c.name;
        EXPECT_FALSE(channel->paused()) << c.name;
        EXPECT_TRUE(game->playingSounds[LOOP].empty()) << c.name;
        EXPECT_EQ(0, platform::SoundMixer::channelCount()) << c.name;
        EXPECT_EQ(c.completions, completions) << c.name;
    }
}

namespace {

// Starts its sound while being built, as the died screen and the play screen's ambience do.
class SoundAtBirth : public State {
public:
    // playSound runs here before any shared_ptr owns this screen and before setState makes it
    // current.
    SoundAtBirth() { channel = playSound(LOOP); }
    std::shared_ptr<platform::SoundChannel> channel;
};

}  // namespace

TEST_F(ShellTest, ASoundStartedInTheConstructorLeavesTheListWhenItEnds) {
    registerSoundLibrary();
    platform::SoundMixer::stopAll();
    platform::SoundMixer::update(fake::ms);
    startGame();
    auto screen = std::make_shared<SoundAtBirth>();
    root->setState(screen);
    ASSERT_TRUE(screen->channel);
    ASSERT_EQ(1u, screen->playingSounds[LOOP].size());
    // 3200 ms passes the 3 s end, and the sound was not asked to loop.
    advance(3200);
    EXPECT_FALSE(screen->channel->playing());
    EXPECT_TRUE(screen->playingSounds[LOOP].empty());

    // A screen gone before its sound ends: the handler finds nothing to update.
    auto other = std::make_shared<SoundAtBirth>();
    ASSERT_TRUE(other->channel);
    // The screen is destroyed while its sound still plays. Running past the end then passes only
    // if the end handler does not touch the destroyed screen.
    other.reset();
    advance(3200);
}

TEST_F(ShellTest, MissingSoundRecordsNothing) {
    startGame();
    auto a = screen("A");
    root->setState(a);
    // A path with no asset gives a null channel, and not even an empty list is added under it.
    EXPECT_EQ(nullptr, a->playSound("assets/sound/none.ogg"));
    EXPECT_TRUE(a->playingSounds.empty());
}

namespace {

// Notes the root's last input device as each handler hears it.
class DeviceProbe : public State {
public:
    std::vector<InputMode> seen;
    void keyDown(int32_t, int32_t) override { note(); }
    void keyUp(int32_t, int32_t) override { note(); }
    void gamepadButtonDown(int32_t) override { note(); }
    void gamepadButtonUp(int32_t) override { note(); }

private:
    // Reads the root's record at the moment the handler runs, before the handler does anything
    // else.
    void note() { seen.push_back(Main::instance()->lastInputMethod); }
};

}  // namespace

TEST_F(ShellTest, EveryHandlerRecordsTheDeviceBeforeTheScreenHearsIt) {
    // A screen opened by the event (the instructions after "start") must see who pressed.
    struct Case {
        const char* name;
        LimeEvent before;
        LimeEvent event;
        InputMode want;
    };
    const Case cases[] = {
        {"key down after a button", fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A),
         fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::ENTER),
         InputMode::KEYBOARD},
        {"key up after a stick", fake::event(LIME_EVENT_PAD_AXIS, 1, GamepadAxis::LEFT_Y, 1.0),
         fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::ENTER),
         InputMode::KEYBOARD},
        {"button down after a key", fake::event(LIME_EVENT_KEY_DOWN, 0, Keyboard::W),
         fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 1, GamepadButton::A),
         InputMode::GAMEPAD},
        {"button up after a key", fake::event(LIME_EVENT_KEY_UP, 0, Keyboard::W),
         fake::event(LIME_EVENT_PAD_BUTTON_UP, 1, GamepadButton::A),
         InputMode::GAMEPAD},
    };
    startGame();
    testing::internal::CaptureStdout();
    // Connects pad 1 once, so that the pad events in the cases come from a known device.
    fake::events = {fake::event(LIME_EVENT_PAD_CONNECT, 1, 0, 0, "Pad")};
    app->runFrame();
    testing::internal::GetCapturedStdout();
    for (const Case& c : cases) {
        auto probe = std::make_shared<DeviceProbe>();
        root->setState(probe);
        // The before event sets the other device as the last one, so the check shows that the
        // event itself changed the record before the screen heard it.
        fake::events = {c.before, c.event};
        app->runFrame();
        // The probe has no axis handler, so a stick event adds no entry and the last entry is
        // always the event's.
        ASSERT_FALSE(probe->seen.empty()) << c.name;
        EXPECT_EQ(c.want, probe->seen.back()) << c.name;
        EXPECT_EQ(c.want, root->lastInputMethod) << c.name;
    }
}

TEST_F(ShellTest, APadConnectedBeforeTheRootExistsIsRouted) {
    // Pads plugged in at start are announced while the assets load.
    fake::events = {fake::event(LIME_EVENT_PAD_CONNECT, 4, 0, 0, "Early Pad")};
    // This frame runs with no root yet, so the connection can only be held until the root exists.
    app->runFrame();
    testing::internal::CaptureStdout();
    // The held connection is announced while the root is built, which is why the capture surrounds
    // startGame.
    startGame();
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_NE(std::string::npos, out.find("code/Main:66: Gamepad connected: Early Pad\n")) << out;
    auto a = screen("A");
    root->setState(a);
    log.clear();
    fake::events = {fake::event(LIME_EVENT_PAD_BUTTON_DOWN, 4, GamepadButton::START)};
    // Pad 4's START reaches the screen, so the early pad was routed like a pad connected later.
    app->runFrame();
    EXPECT_EQ((std::vector<std::string>{"A buttonDown 6", "A update", "A render"}), log);
    ASSERT_TRUE(root->activeGamepad);
    EXPECT_EQ("Early Pad", root->activeGamepad->name());
}
