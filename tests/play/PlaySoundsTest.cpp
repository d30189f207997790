// The play screen's sounds where a plain reading of its rules goes wrong: no sound
// channel to be had, every holder of a channel across a pause, the chase music's
// fade that waits under the pause menu and stops the channel it faded, the music a
// chase stops taken off the screen's list, a voice that ends as the pause menu opens,
// and a play screen left in the middle of its update.
#include <functional>
#include <vector>

#include "code/Died.h"
#include "code/game/Sounds.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/Coin.h"
#include "code/game/obj/GhostSpawn.h"
#include "code/menu/Pause.h"
#include "platform/app/Keyboard.h"
#include "platform/sound/SoundMixer.h"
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
    // The voice of the level's spawn point, which may not raise a ghost, in range.
    std::shared_ptr<platform::SoundChannel> spawnPointVoice(Game& g) {
        g.canSpawnGhost = false;
        frames(3);
        return spritesOf<obj::GhostSpawn>().at(0)->currentSound;
    }
    // The asset of a channel the play screen lists.
    std::string nameOf(const std::shared_ptr<platform::SoundChannel>& channel) const {
        for (const auto& s : listed(*game))
            if (s.channel == channel) return s.name;
        ADD_FAILURE() << "not a channel of the play screen";
        return {};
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

// Mixes ms of sound by hand, as an audio device does on its own thread between two
// frames: a voice can end in the mixer there, its completion waiting for the next frame.
void mixByHand(double ms) {
    std::vector<float> out(2 * 1024);
    for (int64_t left = int64_t(ms * platform::Mixer::RATE / 1000); left > 0; left -= 1024)
        platform::SoundMixer::mixer().mix(out.data(), int(std::min<int64_t>(left, 1024)));
}

mobs::states::GhostChase& chaseOf(const mobs::Ghost& ghost) {
    return static_cast<mobs::states::GhostChase&>(*ghost.state);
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

// A holder of a channel in the world: its level, how it comes by its channel, and what
// it does with that channel once play goes on after a pause.
struct Holder {
    const char* name;
    std::vector<std::string> level;
    std::function<std::shared_ptr<platform::SoundChannel>(Game&)> prepare;
    std::function<void(Game&, const std::shared_ptr<platform::SoundChannel>&)> afterwards;
};

TEST_F(PlaySounds, EveryHolderOfASoundKeepsAChannelThatPlaysOnAfterAPause) {
    // Each holder's channel, and what the holder does with it after the pause.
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
         [this](Game& g) { return spawnPointVoice(g); },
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

TEST_F(PlaySounds, TheMusicThatTheChaseStopsIsNoLongerListed) {
    play({"##########", "#P.......#", "##########"});
    frame();
    auto listedNow = [this](const std::shared_ptr<platform::SoundChannel>& channel) {
        for (const auto& s : listed(*game))
            if (s.channel == channel) return true;
        return false;
    };
    auto ambience = game->ambientSound();
    game->startChase();
    auto chase = game->chasingSound();
    ASSERT_TRUE(ambience && chase);
    EXPECT_FALSE(listedNow(ambience)) << "stopped as the chase began";
    frames(70);
    game->endChase();
    frames(200);
    ASSERT_FALSE(chase->playing());
    EXPECT_FALSE(listedNow(chase)) << "stopped at the end of its fade";
    EXPECT_TRUE(listedNow(game->ambientSound()));
}

TEST_F(PlaySounds, AVoiceThatEndsAsThePauseMenuOpensStartsNothingUntilPlayGoesOn) {
    // A voice of the world ends in the mixer just before the frame whose Escape opens
    // the pause menu, so its completion comes after the pause (events first, then the
    // completions). What each holder of such a voice does once play goes on.
    const Holder voices[] = {
        {"chasing ghost's voice", {"##########", "#P..s....#", "##########"},
         [this](Game&) {
             frame();  // the ghost rises, screaming
             return chaseOf(*spritesOf<mobs::Ghost>().at(0)).currentSound;
         },
         [this](Game&, const std::shared_ptr<platform::SoundChannel>& scream) {
             const auto& chase = chaseOf(*spritesOf<mobs::Ghost>().at(0));
             ASSERT_TRUE(chase.currentSound);
             EXPECT_NE(chase.currentSound, scream) << "the next voice";
             EXPECT_TRUE(chase.currentSound->playing());
             auto voice = chase.currentSound;
             mixByHand(lengthOf(nameOf(voice)));
             frame();
             EXPECT_NE(chase.currentSound, voice) << "and the next: the chain goes on";
         }},
        {"spawn point's voice", {"#######", "#P..s.#", "#######"},
         [this](Game& g) { return spawnPointVoice(g); },
         [this](Game&, const std::shared_ptr<platform::SoundChannel>& voice) {
             auto spawn = spritesOf<obj::GhostSpawn>().at(0);
             EXPECT_FALSE(spawn->soundPlaying) << "it heard that its voice ended";
             spawn->soundTime = 0;
             frame();
             ASSERT_TRUE(spawn->currentSound);
             EXPECT_NE(spawn->currentSound, voice);
             EXPECT_TRUE(spawn->currentSound->playing());
         }},
        {"bomb's fuse", {"#######", "#P....#", "#######"},
         [this](Game& g) {
             auto bomb = std::make_shared<obj::Bomb>(3.5, 1.5, 60.0);
             g.rc->addSprite(bomb);
             frame();
             return bomb->fuseSound;
         },
         [this](Game&, const std::shared_ptr<platform::SoundChannel>&) {
             spritesOf<obj::Bomb>().at(0)->time = 0;
             EXPECT_EQ(count(soundsDuring([&] { frame(); }), sounds::EXPLOSION), 1u) << "the bomb bursts as ever";
         }},
    };
    for (const Holder& v : voices) {
        SCOPED_TRACE(v.name);
        play(v.level);
        auto voice = v.prepare(*game);
        ASSERT_TRUE(voice && voice->playing());
        mixByHand(lengthOf(nameOf(voice)) - voice->position() + 20);
        ASSERT_TRUE(voice->playing()) << "ended in the mixer, its completion not delivered yet";
        fake::events.push_back(fake::event(LIME_EVENT_KEY_DOWN, 0, platform::Keyboard::ESCAPE));
        frame();
        ASSERT_TRUE(std::dynamic_pointer_cast<menu::Pause>(current()));
        EXPECT_FALSE(voice->playing()) << "its completion has come";
        EXPECT_EQ(platform::SoundMixer::channelCount(), 0) << "nothing of the paused screen plays";
        EXPECT_TRUE(game->playingSounds.empty());
        frames(100);
        EXPECT_EQ(platform::SoundMixer::channelCount(), 0);
        fake::events.push_back(fake::event(LIME_EVENT_KEY_DOWN, 0, platform::Keyboard::ESCAPE));
        frame();
        ASSERT_EQ(current(), game);
        v.afterwards(*game, voice);
    }
}

TEST_F(PlaySounds, AScreenLeftInTheMiddleOfItsUpdateStartsNoSoundInTheRestOfIt) {
    // The ghost catches the player early in the update; later in the same update the
    // last coin is taken (its sound, and the chase's end brings the ambience back) and
    // a step falls due, while the died screen is already current.
    play({"######", "#P..c#", "######"});
    spritesOf<obj::Coin>().at(0)->x = 2.0;  // squared distance 0.25 from the player
    game->raiseGhost(std::make_shared<mobs::Ghost>(2.15, 1.5), nullptr);  // 0.4225: farther, updated first
    frame();  // rendered: the distances are known
    ASSERT_EQ(current(), game);
    game->cameraTraveledDistance = 0.8;
    frame();
    auto died = std::dynamic_pointer_cast<Died>(current());
    ASSERT_TRUE(died) << "caught";
    EXPECT_EQ(game->map->collectedCoins, 1) << "the rest of the update ran";
    EXPECT_EQ(game->stepAlt, 2) << "and a step fell due";
    EXPECT_TRUE(game->playingSounds.empty());
    EXPECT_EQ(platform::SoundMixer::channelCount(), int(listed(*died).size())) << "only the died screen is heard";
    EXPECT_EQ(count(listed(*died), sounds::DIED), 1u);
}

}  // namespace
}  // namespace game::test
