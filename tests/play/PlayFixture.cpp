// The play screen's test fixture; see PlayFixture.h.
#include "tests/play/PlayFixture.h"

#include <sstream>

#include "code/ApplicationMain.h"
#include "platform/Assets.h"
#include "platform/Gamepad.h"
#include "platform/Lib.h"
#include "platform/Native.h"
#include "platform/Sound.h"
#include "platform/SoundMixer.h"
#include "platform/Tween.h"
#include "tests/support/Codecs.h"

namespace game::test {

std::string levelText(const std::vector<std::string>& rows) {
    const size_t height = rows.size(), width = rows.empty() ? 0 : rows[0].size();
    std::ostringstream json;
    json << R"({"mapWidth": )" << width << R"(, "mapHeight": )" << height
         << R"(, "textures": ["stone.png", "bricks.png", "floor.png", "ceiling.png"], "tiles": [)";
    std::ostringstream mobs;
    const char* comma = "";
    for (size_t x = 0; x < width; ++x) {
        json << (x ? ", [" : "[");
        for (size_t y = 0; y < height; ++y) {
            const char c = x < rows[y].size() ? rows[y][x] : '#';
            json << (y ? ", " : "");
            if (c == '#' || c == 'B')
                json << R"({"wallTextureID": )" << (c == 'B' ? 1 : 0)
                     << R"(, "floorTextureID": 2, "ceilTextureID": 3, "collision": true})";
            else
                json << R"({"floorTextureID": 2, "ceilTextureID": 3})";
            const char* type = c == 'P' ? "player" : c == 'c' ? "coin" : c == 's' ? "ghost_spawn" : c == 'g' ? "ghost" : nullptr;
            if (type) {
                mobs << comma << R"({"type": ")" << type << R"(", "x": )" << x + 0.5 << R"(, "y": )" << y + 0.5 << "}";
                comma = ", ";
            }
        }
        json << "]";
    }
    json << R"(], "mobs": [)" << mobs.str() << "]}";
    return json.str();
}

void PlayTest::SetUpTestSuite() {
    // Once for the whole run: the clock must never go back (the mixer follows it), and
    // the sound decoding thread reads the table.
    if (!platform::Assets::getLibrary(platform::Assets::DEFAULT_LIBRARY)) {
        fake::installWithCodecs();
        platform::Assets::libraryPaths()[platform::Assets::DEFAULT_LIBRARY] =
            std::string(QX_RUNTIME_DIR) + "/manifest/default.json";
        std::string error;
        ASSERT_TRUE(platform::Assets::loadLibrary(platform::Assets::DEFAULT_LIBRARY, {}, &error)) << error;
    }
}

void PlayTest::SetUp() {
    // The clock runs on from test to test (the mixer and the tweens follow it).
    fake::events.clear();
    platform::Lib::seedRandom(1);
    platform::Gamepad::reset();
    app = std::make_unique<platform::Application>();
    platform::Window& window = app->createWindow(ApplicationMain::windowAttributes());
    ApplicationMain::start(*window.stage());
    ASSERT_TRUE(Main::instance());
    root = std::static_pointer_cast<Main>(Main::instance()->sharedDisplayObject());
}

void PlayTest::TearDown() {
    game.reset();
    filler.clear();
    root.reset();
    app.reset();
    platform::SoundMixer::stopAll();
    platform::Tweens::global().clear();
    platform::Gamepad::reset();
}

std::shared_ptr<Game> PlayTest::play(const std::vector<std::string>& rows) {
    game = std::make_shared<Game>(GameMap::fromJson(levelText(rows), "test.json"));
    root->setState(game);
    return game;
}

void PlayTest::frame(uint32_t ms) {
    fake::ms += ms;
    app->runFrame();
}

void PlayTest::frames(int n, uint32_t ms) {
    for (int i = 0; i < n; ++i) frame(ms);
}

void PlayTest::keyDown(int32_t key) { root->onKeyDown(key, 0); }
void PlayTest::keyUp(int32_t key) { root->onKeyUp(key, 0); }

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
    auto sound = platform::Assets::getSound("assets/sound/ambience.ogg");
    ASSERT_TRUE(sound);
    while (auto c = sound->play(0, 9999, platform::SoundTransform(0.0))) filler.push_back(c);
}

}  // namespace game::test
