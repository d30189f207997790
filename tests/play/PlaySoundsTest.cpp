// The play screen's sounds where a plain reading of its rules goes wrong: no sound
// channel to be had, every holder of a channel across a pause, and the chase music's
// fade that waits under the pause menu and stops the channel it faded.
#include <functional>

#include "code/game/Sounds.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/GhostSpawn.h"
#include "platform/SoundMixer.h"
#include "tests/play/PlayFixture.h"

namespace game::test {
namespace {

class PlaySounds : public PlayTest {
protected:
    // Leaves the play screen for the pause menu for some frames and comes back, as
    // "resume" does.
    void pauseFor(int n) {
        game->pause();
        frames(n);
        root->setState(game);
    }
};

// Channels of the play screen's music that play now.
struct Music {
    int ambience = 0, chase = 0;
};
Music musicOf(const Game& game) {
    Music m;
    for (const auto& [name, list] : game.playingSounds)
        for (const auto& c : list) {
            if (!c->playing()) continue;
            if (name == sounds::AMBIENCE) ++m.ambience;
            if (name == sounds::CHASE_MUSIC) ++m.chase;
        }
    return m;
}

TEST_F(PlaySounds, WithoutAnySoundChannelThePlayGoesOn) {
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

TEST_F(PlaySounds, EveryHolderOfASoundKeepsAChannelThatPlaysOnAfterAPause) {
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
             frames(framesFor(longestVoice()) + 10);  // the voice ends: the spawn point may voice again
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
             frames(framesFor(lengthOf(sounds::AMBIENCE) - 1600));  // 1.6 s before the loop's end
             return g.ambientSound();
         },
         [this](Game& g, const std::shared_ptr<platform::SoundChannel>& ambience) {
             frames(60 * 3);  // 3.04 s since: 1.44 s into the next loop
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

TEST_F(PlaySounds, AFadeFadesOnlyWhilePlayGoesOnAndStopsTheChannelItFaded) {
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

}  // namespace
}  // namespace game::test
