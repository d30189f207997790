// The play screen; see Game.h.
#include "code/game/Game.h"

#include <algorithm>
#include <climits>
#include <cmath>

#include "code/Main.h"
#include "code/RequiredAsset.h"
#include "code/Survived.h"
#include "code/game/Sounds.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/mobs/states/GhostChase.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/BombPreview.h"
#include "code/menu/Pause.h"
#include "platform/Lib.h"
#include "platform/app/Gamepad.h"
#include "platform/app/Keyboard.h"
#include "platform/display/Sprite.h"
#include "platform/tween/Tween.h"

namespace game {

namespace {

using platform::GamepadButton;
using platform::Keyboard;

// The one path is both the text that is read and the level's name, so a LevelError names the file
// that was actually read.
std::shared_ptr<GameMap> loadLevel(const std::optional<std::string>& levelPath) {
    const std::string path = levelPath.value_or(Game::DEFAULT_LEVEL);
    return GameMap::fromJson(requireText(path), path);
}

}  // namespace

Game* Game::current = nullptr;

// The level loads while the argument is built, before any member or base is made; if it throws, no
// Game exists and current keeps its old value.
Game::Game(std::optional<std::string> levelPath) : Game(loadLevel(levelPath)) {}

Game::Game(std::shared_ptr<GameMap> level) : map(std::move(level)) {
    coinsHud = std::make_shared<platform::Bitmap>(std::make_shared<platform::BitmapData>(32, 1, true, 0));
    bombPreviewSprite = std::make_shared<obj::BombPreview>();
    // construct needs map, coinsHud and bombPreviewSprite set, as it hands them to the renderer
    // and the display list; _music was already built from *this as a member.
    construct();
    // Last: a constructor that throws leaves no dangling current.
    current = this;
}

Game::~Game() {
    // Only this screen's own pointer is cleared, so a newer screen made while this one lived stays
    // current.
    if (current == this) current = nullptr;
}

void Game::construct() {
    rc = std::make_shared<raycaster::Raycaster>(40, 40, 100.0, map);
    // The 40 x 40 renderer sits 4 pixels up and left, so the 32 x 32 picture shows its middle: (40
    // - 32) / 2 = 4.
    rc->setY(REST_OFFSET);
    rc->setX(REST_OFFSET);
    rc->camera.angle = std::numbers::pi / 100;
    for (const auto& s : map->mobs) rc->addSprite(s);
    for (const auto& s : map->sprites) rc->addSprite(s);
    addChild(rc);
    rc->addSprite(bombPreviewSprite);
    bombPreviewSprite->visible = false;

    auto mask = std::make_shared<platform::Sprite>();
    // The 32 x 32 mask cuts the renderer to the picture, so its edges stay hidden while a shake
    // moves it.
    mask->graphics().beginFill(0);
    mask->graphics().drawRect(0, 0, 32, 32);
    mask->graphics().endFill();
    setMask(mask);
    addChild(mask);

    coinsHud->setAlpha(0.5);
    addChild(coinsHud);
    _search = std::make_unique<PathSearch>(*map);
    // Last, once every child and the path search are in place.
    _music.startAmbience();
}

bool Game::get_layBomb() const {
    switch (inputMode) {
    case InputMode::KEYBOARD: return keyHeld(Keyboard::SPACE);
    case InputMode::GAMEPAD: return buttonHeld(GamepadButton::A);
    }
    // Reached only for an input mode outside the two cases.
    return false;
}

void Game::keyDown(int32_t keyCode, int32_t modifier) {
    if (keyCode == Keyboard::ESCAPE) {
        pause();
        return;
    }
    State::keyDown(keyCode, modifier);
}

void Game::keyUp(int32_t keyCode, int32_t modifier) {
    // The check comes before State::keyUp is told of the release; in gamepad mode a Space release
    // lays nothing, as get_layBomb then reads button A.
    if (keyCode == Keyboard::SPACE && get_layBomb()) {
        layBombAtPreview();
    }
    State::keyUp(keyCode, modifier);
}

void Game::gamepadButtonDown(int32_t button) {
    if (button == GamepadButton::START) {
        pause();
        return;
    }
    State::gamepadButtonDown(button);
}

void Game::gamepadButtonUp(int32_t button) {
    if (button == GamepadButton::A && get_layBomb()) {
        layBombAtPreview();
    }
    State::gamepadButtonUp(button);
}

int32_t Game::playTimer() const {
    // Rounded: the steps come from a clock in whole ms.
    return _playTime >= double(INT32_MAX) ? INT32_MAX : int32_t(std::lround(_playTime));
}

void Game::update(double dt) {
    // First: what the world sprites do in this update happens at this frame's time.
    if (dt > 0) _playTime += dt * 1000.0;
    shakeStep(dt);

    // The live list, by index: a sprite that removes itself moves the next one into its
    // place (that one waits for the next frame), one appended now is updated now. Each
    // entry is held while it runs, as removing it may drop its last owner.
    for (size_t i = 0; i < rc->sprites.size(); ++i) {
        std::shared_ptr<raycaster::Sprite> sprite = rc->sprites[i];
        if (auto* s = dynamic_cast<GameSprite*>(sprite.get())) s->update(dt);
    }

    auto& camera = rc->camera;
    auto& position = *camera.position;
    const platform::Point before = position;
    const double speed = keyHeld(Keyboard::LEFT_SHIFT) || buttonHeld(GamepadButton::RIGHT_SHOULDER) ? RUN_SPEED : MOVE_SPEED;
    // At full input ROTATION_SPEED turns the camera half a turn each second.
    camera.angle += dt * ROTATION_SPEED * inputDirectionX();
    // Forward along last frame's view direction (zero before the first render).
    position.x += dt * speed * camera.direction.x * inputMovementY();
    position.y += dt * speed * camera.direction.y * inputMovementY();
    const double a = camera.angle;
    // Sideways uses this frame's angle, already turned above, unlike the forward step, which uses
    // last frame's direction.
    position.x -= dt * speed * std::cos(a - std::numbers::pi / 2) * inputMovementX();
    position.y -= dt * speed * std::sin(a - std::numbers::pi / 2) * inputMovementX();
    // One correction after both moves covers forward and sideways together.
    rc->cameraCollision();

    // Measured after collision, so only the distance actually moved counts towards the next step
    // sound.
    cameraTraveledDistance += std::hypot(position.x - before.x, position.y - before.y);
    if (cameraTraveledDistance >= 0.8) {
        playSound(sounds::step(stepAlt), std::nullopt, std::nullopt,
                  platform::SoundTransform(1.0, stepAlt == 1 ? -0.2 : 0.2));
        // The remainder is dropped: a 0.9-cell move resets to 0, not 0.1.
        cameraTraveledDistance = 0;
        stepAlt = stepAlt == 1 ? 2 : 1;
    }

    if (!get_layBomb()) {
        bombPreviewSprite->visible = false;
        return;
    }
    choosePutCell();
    bombPreviewSprite->x = putCellX + 0.5;
    bombPreviewSprite->y = putCellY + 0.5;
    bombPreviewSprite->visible = true;
    // Never reset, so after the first preview a release always uses the cell chosen on the last
    // frame the control was held.
    _previewShown = true;
}

void Game::layBombAtPreview() {
    // Where the player was shown; a release before any preview takes the cell the
    // preview would have shown.
    if (!_previewShown) choosePutCell();
    putBomb();
}

void Game::choosePutCell() {
    const auto& camera = rc->camera;
    const auto& position = *camera.position;
    // Tests the point one unit ahead: from (2.5, 3.5) facing along x, the point (3.5, 3.5).
    putCellX = cellOf(position.x + camera.direction.x);
    putCellY = cellOf(position.y + camera.direction.y);
    const auto tile = map->getTile(putCellX, putCellY);
    if (!tile || tile->collision) {
        putCellX = cellOf(position.x);
        putCellY = cellOf(position.y);
    }
}

void Game::render() { rc->render(); }

void Game::pause() {
    // The pause menu holds a shared pointer to this screen, keeping it alive beneath the menu;
    // shared_from_this needs the screen made with std::make_shared.
    Main::instance()->setState(
        std::make_shared<menu::Pause>(std::static_pointer_cast<State>(shared_from_this())));
}

void Game::putBomb() { rc->addSprite(std::make_shared<obj::Bomb>(putCellX + 0.5, putCellY + 0.5)); }

void Game::raiseGhost(const std::shared_ptr<mobs::Ghost>& ghost, std::shared_ptr<platform::SoundChannel> voice) {
    // The state is set before the ghost joins the world; ghostSpawned and currentGhost are only
    // set once the chase music has started.
    ghost->set_state(std::make_shared<mobs::states::GhostChase>(ghost.get(), std::move(voice)));
    rc->addSprite(ghost);
    startChase();
    ghostSpawned = true;
    currentGhost = ghost;
}

void Game::startChase() { _music.start(); }

void Game::endChase() {
    // Nothing at all happens without the chase music, not even removing the ghost; chaseEndTime is
    // only written when there was a ghost.
    if (!_music.on()) return;
    if (currentGhost) {
        rc->removeSprite(currentGhost);
        ghostSpawned = false;
        chaseEndTime = playTimer();
        currentGhost = nullptr;
    }
    _music.end();
}

void Game::end() {
    endChase();
    canSpawnGhost = false;
    platform::tween(std::static_pointer_cast<platform::DisplayObject>(shared_from_this()), 3.0, {{"alpha", 0.0}})
        .delay(2.0)
        .onComplete([] {
            // The callback reaches the root through Main::instance and never through this screen.
            if (auto* root = Main::instance()) root->setState(std::make_shared<Survived>());
        });
}

void Game::shake(double amplitude, double time) {
    _shakeTime = _shakeTimeTotal = time;
    _shakeAmp = amplitude;
}

void Game::shakeStep(double dt) {
    if (!(_shakeTime > 0)) return;
    // Read before the time is cut, so the first step swings at full size; with time 1 and
    // amplitude 1, after 0.5 s frac is 0.5 and the swing reaches up to 4 pixels.
    const double frac = _shakeTime / _shakeTimeTotal;
    _shakeTime = std::max(0.0, _shakeTime - dt);
    // The phase advances by a random amount of up to 100 pi per second.
    _shakePhase += std::numbers::pi * 100 * platform::Lib::random() * dt;
    const double A = _shakeAmp * 8;
    // The swing is centred on the rest offset, whatever the amplitude.
    rc->setX(double(cellOf(std::floor(A * frac * std::sin(_shakePhase) + REST_OFFSET))));
    rc->setY(double(cellOf(std::floor(A * frac * std::cos(_shakePhase) + REST_OFFSET))));
    if (_shakeTime == 0) {
        // The last step snaps back exactly to the rest place.
        rc->setX(REST_OFFSET);
        rc->setY(REST_OFFSET);
    }
}

void Game::updateCoinsHUD() {
    // Held within the meter: no coins in the level, or more taken than counted.
    const double f = std::floor(double(map->collectedCoins) / double(map->numCoins) * 32);
    const int n = f >= 32 ? 32 : (f > 0 ? int(f) : 0);
    auto& picture = *coinsHud->bitmapData();
    picture.lock();
    // Pixels are only ever painted, never cleared, so the meter can only grow.
    for (int i = 0; i < n; ++i) picture.setPixel32(i, 0, 0xFFFFFF00);
    picture.unlock();
}

std::vector<std::shared_ptr<Cell>> Game::pathToPlayer(const std::shared_ptr<Cell>& start) {
    const auto& position = *rc->camera.position;
    // The player's place goes in as world coordinates, not as a cell.
    return _search->find(start, position.x, position.y);
}

}  // namespace game
