// The start's check of the game's assets; see GameAssets.h.
#include "code/GameAssets.h"

#include <memory>

#include "code/Died.h"
#include "code/Instructions.h"
#include "code/RequiredAsset.h"
#include "code/SpriteAsset.h"
#include "code/Survived.h"
#include "code/game/AnimSprite.h"
#include "code/game/Game.h"
#include "code/game/GameMap.h"
#include "code/game/mobs/Ghost.h"
#include "code/game/obj/Bomb.h"
#include "code/game/obj/BombPreview.h"
#include "code/game/obj/Coin.h"
#include "code/game/obj/Explosion.h"
#include "code/menu/BgMaze.h"
#include "code/menu/MenuItem.h"

// Each loader throws on the first asset that fails, so the check stops at that file. Any later
// asset is not checked.
void checkGameAssets() {
    for (const char* path : {game::obj::Coin::PATH, game::mobs::Ghost::PATH, game::obj::Bomb::PATH,
                             game::obj::Explosion::PATH})
        game::AnimSprite::load(path);
    menu::MenuItem::labels();
    // Both devices' animations are checked whatever device was used last, since either may be
    // shown.
    for (InputMode device : {InputMode::KEYBOARD, InputMode::GAMEPAD})
        requireSprite(Instructions::animationFor(device), false);
    for (const char* path : {game::obj::BombPreview::PATH, Died::PICTURE, Survived::PICTURE}) requireBitmapData(path);
    // The levels with their textures; their objects' sprites are checked above, so
    // plain sprites stand in for them.
    const game::LevelSources texturesOnly{game::assetImage,
                                          [](game::LevelObjectKind) { return std::make_shared<raycaster::Sprite>(); }};
    // The parsed map is discarded; the call is made only so that it throws on a bad level.
    for (const char* path : {game::Game::DEFAULT_LEVEL, menu::BgMaze::LEVEL})
        game::GameMap::fromJson(requireText(path), path, texturesOnly);
}
