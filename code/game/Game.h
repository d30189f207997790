// The play screen: loads a level, shows it through a 40 x 40 renderer cut to the 32 x 32
// picture, moves the camera from the held keys or the sticks, advances every world
// sprite once a frame, plays step sounds, previews and lays bombs, opens the pause
// menu; and, for the world sprites, the chase music, camera shake, coin meter, end of
// the game and the ghosts' path search. World sprites reach the running play screen
// through Game::current.
#pragma once

#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

#include "code/State.h"
#include "code/game/Cell.h"
#include "code/game/ChaseMusic.h"
#include "code/game/GameMap.h"
#include "code/game/PathSearch.h"
#include "code/raycaster/Raycaster.h"
#include "platform/display/Bitmap.h"
#include "platform/sound/SoundChannel.h"

namespace game {

namespace mobs {
class Ghost;
}
namespace obj {
class BombPreview;
}

class Game : public State {
public:
    // Radians per second at full turn input.
    static constexpr double ROTATION_SPEED = std::numbers::pi;
    static constexpr double MOVE_SPEED = 1.8;
    static constexpr double RUN_SPEED = 3.2;
    static constexpr const char* DEFAULT_LEVEL = "assets/levels/level1.json";
    // The renderer's place when the camera is not shaking.
    static constexpr double REST_OFFSET = -4;

    // The play screen made last, while it lives; none before the first and after it
    // has gone.
    static Game* current;

    // Plays the level at that asset path (the default level when none). Throws
    // MissingAsset for a missing level or sprite file, UnreadableAsset for one the
    // system will not let be read, DamagedAsset for a sprite file its reader refuses,
    // AssetOutOfMemory when memory runs out while a sprite file is read and LevelError
    // for a broken level, each naming the path. Make it with std::make_shared.
    explicit Game(std::optional<std::string> levelPath = std::nullopt);
    // Plays a level already loaded (tests, benchmarks).
    explicit Game(std::shared_ptr<GameMap> level);
    ~Game() override;

    // A ghost has risen and chases.
    bool ghostSpawned = false;
    // playTimer() when the last chase with a ghost ended; none before.
    std::optional<int32_t> chaseEndTime;
    std::shared_ptr<mobs::Ghost> currentGhost;
    // False once every coin is taken.
    bool canSpawnGhost = true;
    std::shared_ptr<GameMap> map;
    std::shared_ptr<raycaster::Raycaster> rc;
    std::shared_ptr<obj::BombPreview> bombPreviewSprite;
    // Cells walked since the last step sound.
    double cameraTraveledDistance = 0;
    // Which step sound comes next, 1 or 2.
    int32_t stepAlt = 1;
    // The cell putBomb lays a bomb in.
    int32_t putCellX = 0;
    int32_t putCellY = 0;
    // The coin meter: the top row of the picture, yellow pixels from the left.
    std::shared_ptr<platform::Bitmap> coinsHud;

    // Milliseconds of play on this screen: the time steps of its updates added up, so
    // that, like the fuses, the chase and the end of the game, it holds while the
    // screen is not current (under the pause menu). Ghosts rise again 5 s of it after
    // a chase.
    int32_t playTimer() const;
    // The lay-bomb control is held: Space in keyboard mode, button A in gamepad mode.
    bool get_layBomb() const;
    // The chase music is on.
    bool chasing() const { return _music.on(); }
    // The chase music's channel, and the ambience's; none when the platform gave none.
    const std::shared_ptr<platform::SoundChannel>& chasingSound() const { return _music.chase(); }
    const std::shared_ptr<platform::SoundChannel>& ambientSound() const { return _music.ambience(); }

    void keyDown(int32_t keyCode, int32_t modifier) override;
    void keyUp(int32_t keyCode, int32_t modifier) override;
    void gamepadButtonDown(int32_t button) override;
    void gamepadButtonUp(int32_t button) override;
    void update(double dt) override;
    void render() override;

    // Shows the pause menu, which comes back to this screen.
    void pause();
    // A bomb with the default fuse at the centre of (putCellX, putCellY).
    void putBomb();
    // Raises ghost where it stands: a chase drives it (its first step chosen at once)
    // with voice as its first voice (none when the platform gave none), it enters the
    // world, the chase music starts, and it is the one chasing ghost until endChase.
    void raiseGhost(const std::shared_ptr<mobs::Ghost>& ghost, std::shared_ptr<platform::SoundChannel> voice);
    // Chase music in (the ambience stops), unless it is on already.
    void startChase();
    // Takes the chasing ghost out of the world, fades the chase music out and brings
    // the ambience back; nothing when no chase music is on.
    void endChase();
    // Every coin is taken: no more ghosts; the screen fades out after 2 s over 3 s and
    // the survived screen follows.
    void end();
    // Shakes the camera for time seconds; amplitude 1 swings the view by up to 8 pixels.
    // Replaces a running shake.
    void shake(double amplitude, double time = 1.0);
    // Grows the coin meter to collectedCoins / numCoins of its 32 pixels.
    void updateCoinsHUD();
    // The path from start towards the player's cell (start first, the player's cell
    // left out); empty when there is none or the player stands outside the grid.
    std::vector<std::shared_ptr<Cell>> pathToPlayer(const std::shared_ptr<Cell>& start);

private:
    void construct();
    void shakeStep(double dt);
    // Where a bomb would go: the cell ahead of the camera, or the camera's own cell
    // when that one blocks or lies outside the map.
    void choosePutCell();
    // The release of the lay-bomb control: a bomb in the last previewed cell.
    void layBombAtPreview();

    // A bomb preview has been shown on this screen, so putCellX and putCellY hold its cell.
    bool _previewShown = false;
    // playTimer's count, in ms.
    double _playTime = 0;
    double _shakeAmp = 0;
    double _shakePhase = 0;
    double _shakeTime = 0;
    double _shakeTimeTotal = 0;
    std::unique_ptr<PathSearch> _search;
    ChaseMusic _music{*this};
};

}  // namespace game
