// The play screen on the real native module with an audio device whose own thread
// mixes, as a sound card's does: SDL's disk driver, writing to /dev/null, headless.
// There a voice can end between two frames, its completion waiting for the next one;
// a ghost's voice that ends so just before Escape opens the pause menu starts no
// voice under it, and the ghost's voices go on when play does.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "code/ApplicationMain.h"
#include "code/Main.h"
#include "code/game/Game.h"
#include "code/game/Sounds.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/menu/Pause.h"
#include "platform/Native.h"
#include "platform/app/Application.h"
#include "platform/app/Keyboard.h"
#include "platform/app/System.h"
#include "platform/app/Window.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundMixer.h"
#include "platform/tween/Tween.h"
#include "tests/game/LevelRows.h"
#include "tests/support/RunningGame.h"

namespace game::test {
namespace {

// Polls until done() holds, for up to about 20 s (the device's thread runs at its own
// pace on a busy machine); whether it came.
bool waitFor(const std::function<bool()>& done) {
    for (int i = 0; i < 10000 && !done(); ++i) platform::native().sleep_ms(2);
    return done();
}

TEST(DeviceSounds, AGhostsVoiceThatEndsJustBeforeThePauseStartsNoneUnderThePauseMenu) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "disk", 1);
    setenv("SDL_DISKAUDIOFILE", "/dev/null", 1);
    platform::installNative(platform::System::loadNative(QX_MODULE_DIR));
    {
        platform::Application app;
        platform::Window& window = app.createWindow(ApplicationMain::windowAttributes());
        ASSERT_TRUE(platform::SoundMixer::hasDevice()) << platform::native().error();
        std::string error;
        ASSERT_TRUE(support::loadGameAssets(&error)) << error;
        ApplicationMain::start(*window.stage());
        Main* root = Main::instance();
        ASSERT_TRUE(root);
        auto game = std::make_shared<Game>(
            GameMap::fromJson(levelText({"##########", "#P.......#", "##########"}), "test.json"));
        root->setState(game);
        app.runFrame();

        // A ghost three cells away whose scream is 50 ms from its end.
        const double length = platform::Assets::getSound(sounds::GHOST_SCREAM)->length();
        auto ghost = std::make_shared<mobs::Ghost>(4.5, 1.5);
        game->raiseGhost(ghost, game->playSound(sounds::GHOST_SCREAM, length - 50));
        const auto& chase = static_cast<const mobs::states::GhostChase&>(*ghost->state);
        const auto scream = chase.currentSound;
        ASSERT_TRUE(scream);
        // The device plays it to its end; no frame runs meanwhile, so its completion waits.
        ASSERT_TRUE(waitFor([&] { return scream->position() >= length; }));
        EXPECT_TRUE(scream->playing());

        root->onKeyDown(platform::Keyboard::ESCAPE, 0);  // the next frame's events come first
        ASSERT_TRUE(std::dynamic_pointer_cast<menu::Pause>(root->currentState()));
        app.runFrame();  // then the completions
        EXPECT_FALSE(scream->playing());
        EXPECT_EQ(0, platform::SoundMixer::channelCount()) << "nothing plays under the pause menu";
        for (int i = 0; i < 10; ++i) {
            platform::native().sleep_ms(16);
            app.runFrame();
        }
        EXPECT_EQ(0, platform::SoundMixer::mixer().voiceCount());

        root->onKeyDown(platform::Keyboard::ESCAPE, 0);
        ASSERT_EQ(root->currentState(), game);
        ASSERT_TRUE(chase.currentSound);
        EXPECT_NE(chase.currentSound, scream) << "play goes on with the next voice";
        const auto voice = chase.currentSound;
        EXPECT_TRUE(waitFor([&] { return voice->position() > 0; })) << "which the device plays";
        EXPECT_TRUE(voice->playing());

        platform::SoundMixer::stopAll();
        platform::Tweens::global().clear();
    }
    platform::SoundMixer::closeDevice();
    support::unloadGameAssets();
    platform::native().quit();
}

}  // namespace
}  // namespace game::test
