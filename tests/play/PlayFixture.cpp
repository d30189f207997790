// The play screen's test fixture; see PlayFixture.h.
#include "tests/play/PlayFixture.h"

#include <cmath>

#include "code/game/Sounds.h"
#include "platform/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/sound/Sound.h"
#include "tests/support/Codecs.h"

namespace game::test {

void PlayTest::SetUpTestSuite() {
    // Once for the whole run: the clock must never go back (the mixer follows it), and
    // the sound decoding thread reads the table.
    if (!platform::Assets::getLibrary(platform::Assets::DEFAULT_LIBRARY)) {
        fake::installWithCodecs();
        std::string error;
        ASSERT_TRUE(support::loadGameAssets(&error)) << error;
    }
}

void PlayTest::SetUp() {
    // The clock runs on from test to test (the mixer and the tweens follow it).
    fake::events.clear();
    fake::releaseAll();
    platform::Lib::seedRandom(1);
    RunningGame::SetUp();
    startGame();
}

void PlayTest::TearDown() {
    game.reset();
    filler.clear();
    RunningGame::TearDown();
}

std::shared_ptr<Game> PlayTest::play(const std::vector<std::string>& rows) {
    game = std::make_shared<Game>(GameMap::fromJson(levelText(rows), "test.json"));
    root->setState(game);
    return game;
}

void PlayTest::keyDown(int32_t key) {
    fake::follow(fake::event(LIME_EVENT_KEY_DOWN, 0, key));
    root->onKeyDown(key, 0);
}

void PlayTest::keyUp(int32_t key) {
    fake::follow(fake::event(LIME_EVENT_KEY_UP, 0, key));
    root->onKeyUp(key, 0);
}

std::vector<Started> PlayTest::listed(const State& screen) {
    std::vector<Started> out;
    for (const auto& [name, list] : screen.playingSounds)
        for (const auto& c : list) out.push_back({name, c});
    return out;
}

std::vector<Started> PlayTest::added(const std::vector<Started>& before, const std::vector<Started>& after) {
    std::vector<Started> out;
    for (const auto& a : after) {
        bool known = false;
        for (const auto& b : before) known = known || b.channel == a.channel;
        if (!known) out.push_back(a);
    }
    return out;
}

size_t PlayTest::count(const std::vector<Started>& sounds, const std::string& name) {
    size_t n = 0;
    for (const auto& s : sounds) n += s.name == name;
    return n;
}

void PlayTest::fillChannels() {
    auto sound = platform::Assets::getSound(sounds::AMBIENCE);
    ASSERT_TRUE(sound);
    while (auto c = sound->play(0, 9999, platform::SoundTransform(0.0))) filler.push_back(c);
}

double PlayTest::lengthOf(const std::string& name) {
    auto sound = platform::Assets::getSound(name);
    EXPECT_TRUE(sound) << name;
    return sound ? sound->length() : 0.0;
}

double PlayTest::longestVoice() {
    // The voices a spawn point and a chase choose among.
    double most = 0;
    for (int n = 1; n <= sounds::GHOST_VOICES; ++n) most = std::max(most, lengthOf(sounds::ghostVoice(n)));
    return most;
}

int PlayTest::framesFor(double ms, uint32_t frameMs) { return int(std::ceil(ms / frameMs)); }

}  // namespace game::test
