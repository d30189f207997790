// The level model: value conversions, tile kinds and images, cells, placed objects,
// the start position, getTile's bounds, breaking bricks, and the walled room.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "code/game/GameMap.h"
#include "code/game/tiles/DestructableTile.h"
#include "code/raycaster/Raycaster.h"
#include "tests/game/LevelFixture.h"

namespace game::test {
namespace {

const char* const TEXTURES = R"("textures": ["bricks.png", "stone.png", null])";

// As the cases show, a number is cut toward zero and any nonzero result collides: 1.9 gives 1,
// -0.5 gives 0, -2 gives -2. true and false count as themselves, while the string "1", null and a
// missing key give no collision.
TEST(LevelValues, CollisionReadsAsATruncatedInteger) {
    struct Case {
        const char* value;  // JSON text of the collision key; empty for absent
        bool want;
    };
    const Case cases[] = {
        {"0.5", false}, {"1", true}, {"", false}, {"true", true}, {"false", false}, {"1.9", true},
        {"-0.5", false}, {"-2", true}, {"\"1\"", false}, {"null", false},
    };
    for (const Case& c : cases) {
        FakeImages images;
        // An empty value (first char '\0') leaves the collision key out entirely, so the tile text
        // is "{}".
        const std::string tile = *c.value ? std::string(R"({"collision": )") + c.value + "}" : "{}";
        auto map = load(R"({"mapWidth": 1, "mapHeight": 1, "tiles": [[)" + tile +
                            R"(]], "mobs": [{"type": "player", "x": 0.5, "y": 0.5}]})",
                        images);
        // Asserting first makes the dereference on the next line valid.
        ASSERT_TRUE(map->getTile(0, 0)) << c.value;
        EXPECT_EQ(map->getTile(0, 0)->collision, c.want) << "collision " << c.value;
    }
}

TEST(LevelValues, SizesAndPositionsConvertTheGamesWay) {
    struct Case {
        const char* width;
        const char* x;
        int32_t wantWidth;
        double wantX;
    };
    // Sizes are cut toward zero (3.7 to 3, -2.9 to -2) and 1e12 clamps to the int32 maximum. A
    // string gives 0 and true gives 1 for the width but 0.0 for the position. Positions keep
    // fractions and signs.
    const Case cases[] = {
        {"3.7", "2.25", 3, 2.25}, {"\"5\"", "\"2\"", 0, 0.0}, {"true", "true", 1, 0.0},
        {"null", "null", 0, 0.0}, {"-2.9", "-1.5", -2, -1.5}, {"1e12", "7", 2147483647, 7.0},
    };
    for (const Case& c : cases) {
        FakeImages images;
        auto map = load(std::string(R"({"mapWidth": )") + c.width + R"(, "mapHeight": 2, "tiles": [[{}]], "mobs": [)" +
                            R"({"type": "player", "x": )" + c.x + R"(, "y": 1}]})",
                        images);
        EXPECT_EQ(map->mapWidth, c.wantWidth) << "mapWidth " << c.width;
        // mapHeight must stay 2 in every case, so an odd width leaves the other keys alone.
        EXPECT_EQ(map->mapHeight, 2) << "mapWidth " << c.width;
        EXPECT_EQ(map->cameraPosition->x, c.wantX) << "x " << c.x;
        EXPECT_EQ(map->cameraPosition->y, 1.0) << "x " << c.x;
    }
}

TEST(LevelTiles, BrickWallsAreBreakableAndImagesComeFromTheTextureList) {
    struct Case {
        const char* name;
        const char* tile;
        bool destructable;
        const char* wall;  // expected image names; "" for none
        const char* floor;
        const char* ceil;
    };
    // Only a wall whose index lands on bricks.png becomes a DestructableTile. Bricks used as floor
    // or ceiling do not count. 0.9 is cut to 0, so it means bricks, and true reads as 1, so it
    // means stone. A null key, index 7 and the null list entry all give no image.
    const Case cases[] = {
        {"bricks wall", R"({"wallTextureID": 0, "collision": true})", true, "bricks.png", "", ""},
        {"stone wall", R"({"wallTextureID": 1})", false, "stone.png", "", ""},
        {"bricks only as floor and ceiling", R"({"floorTextureID": 0, "ceilTextureID": 0})", false, "", "bricks.png",
         "bricks.png"},
        {"index as a fraction and as true", R"({"wallTextureID": 0.9, "floorTextureID": true})", true, "bricks.png",
         "stone.png", ""},
        {"null wall key", R"({"wallTextureID": null, "floorTextureID": 1})", false, "", "stone.png", ""},
        {"index outside the list", R"({"wallTextureID": 7})", false, "", "", ""},
        {"null list entry", R"({"wallTextureID": 2})", false, "", "", ""},
    };
    for (const Case& c : cases) {
        FakeImages images;
        // The case tile fills column 0, and column 1 holds a single empty tile.
        auto map = load(std::string("{") + TEXTURES + R"(, "mapWidth": 2, "mapHeight": 1, "tiles": [[)" + c.tile +
                            R"(], [{}]], "mobs": []})",
                        images);
        const auto& tile = map->tiles.at(0).at(0);
        EXPECT_EQ(dynamic_cast<tiles::DestructableTile*>(tile.get()) != nullptr, c.destructable) << c.name;
        // An empty name stands for "no image expected".
        auto image = [&](const char* name) { return *name ? images.at(name) : nullptr; };
        EXPECT_EQ(tile->wallTexture, image(c.wall)) << c.name;
        EXPECT_EQ(tile->floorTexture, image(c.floor)) << c.name;
        EXPECT_EQ(tile->ceilTexture, image(c.ceil)) << c.name;
    }
}

// Floor 2 is the null entry and wall 9 lies outside the list, yet both are requested as
// "assets/textures/null". Then comes stone for the ceiling, in floor, wall, ceiling order.
TEST(LevelTiles, ImagesAreRequestedInFloorWallCeilingOrderWithTheNullName) {
    FakeImages images;
    load(std::string("{") + TEXTURES +
             R"(, "tiles": [[{"ceilTextureID": 1, "wallTextureID": 9, "floorTextureID": 2}]], "mobs": []})",
         images);
    const std::vector<std::string> want = {"assets/textures/null", "assets/textures/null", "assets/textures/stone.png"};
    EXPECT_EQ(images.requests, want);
}

TEST(LevelTiles, EveryTileOwnsItsOwnCell) {
    FakeImages images;
    auto map = load(R"({"mapWidth": 2, "mapHeight": 3, "tiles": [[{}, {}, {}], [{}, {}, {}]], "mobs": []})", images);
    std::set<const Cell*> seen;
    for (int32_t x = 0; x < 2; ++x)
        for (int32_t y = 0; y < 3; ++y) {
            // Tiles are indexed [x][y]: the outer vector holds the columns.
            const auto& cell = map->tiles[size_t(x)][size_t(y)]->cell;
            ASSERT_TRUE(cell);
            EXPECT_EQ(cell->cellX, x);
            EXPECT_EQ(cell->cellY, y);
            EXPECT_TRUE(seen.insert(cell.get()).second) << "cell " << x << ", " << y << " is shared";
        }
}

TEST(LevelTiles, GetTileGivesNothingOutsideTheGridOrWhereATileIsMissing) {
    FakeImages images;
    // Declared 3 x 3; column 1 is short and column 2 is missing.
    auto map = load(R"({"mapWidth": 3, "mapHeight": 3, "tiles": [[{}, {}, {"collision": 1}], [{}]], "mobs": []})",
                    images);
    struct Case {
        int32_t x, y;
        bool present;
    };
    // Negative coordinates and those at 3 fall outside the grid. (1, 1) lies inside the declared
    // grid, but column 1 holds one tile. Column 2 does not exist.
    const Case cases[] = {{0, 0, true}, {0, 2, true}, {1, 0, true}, {-1, 0, false}, {3, 0, false},
                          {0, 3, false}, {0, -1, false}, {1, 1, false}, {2, 0, false}};
    for (const Case& c : cases) EXPECT_EQ(map->getTile(c.x, c.y).has_value(), c.present) << c.x << ", " << c.y;
    // Column 0's third tile is the one with collision 1.
    EXPECT_TRUE(map->getTile(0, 2)->collision);
    // getSize reports the declared 3 × 3, not the tiles actually present.
    const auto size = map->getSize();
    EXPECT_EQ(size.mapWidth, 3);
    EXPECT_EQ(size.mapHeight, 3);
}

TEST(LevelTiles, HitBreaksTheWallForLaterLookupsOnly) {
    FakeImages images;
    auto map = load(std::string("{") + TEXTURES +
                        R"(, "mapWidth": 2, "mapHeight": 1, "tiles": [[{"wallTextureID": 0, "floorTextureID": 1,)"
                        R"( "ceilTextureID": 1, "collision": 1}], [{}]], "mobs": []})",
                    images);
    auto tile = std::dynamic_pointer_cast<tiles::DestructableTile>(map->tiles[0][0]);
    ASSERT_TRUE(tile);
    // The record fetched here keeps its values after the hit, so getTile hands back a record, not
    // a live view of the tile.
    const auto before = map->getTile(0, 0);
    const auto cell = tile->cell;
    // The hit clears the wall image and collision. The floor and ceiling images and the cell
    // object stay.
    tile->hit();
    const auto after = map->getTile(0, 0);
    EXPECT_EQ(before->wallTexture, images.at("bricks.png").get());
    EXPECT_TRUE(before->collision) << "a record fetched before the hit keeps its values";
    EXPECT_EQ(after->wallTexture, nullptr);
    EXPECT_FALSE(after->collision);
    EXPECT_EQ(after->floorTexture, images.at("stone.png").get());
    EXPECT_EQ(after->ceilTexture, images.at("stone.png").get());
    EXPECT_EQ(tile->cell, cell);
    // A second hit on an already broken wall leaves it open.
    tile->hit();
    EXPECT_FALSE(map->getTile(0, 0)->collision);
}

TEST(LevelObjects, EntriesBecomeObjectsCountersAndTheStart) {
    FakeImages images;
    // "Coin" has the wrong case, so it is not a coin. An entry with no type or a numeric type
    // makes nothing. The string x and boolean y of the ghost_spawn become 0, and a missing y
    // becomes 0. The ghost goes to mobs and the other objects to sprites. Both player entries only
    // move the start.
    auto map = load(R"({"tiles": [[{}]], "mobs": [
        {"type": "coin", "x": 1.5, "y": 2.5},
        {"type": "player", "x": 3.5, "y": 4.5},
        {"type": "ghost", "x": 5, "y": 6},
        {"type": "Coin", "x": 9, "y": 9},
        {"type": "ghost_spawn", "x": "7", "y": false},
        {"x": 1, "y": 1},
        {"type": 3},
        {"type": "coin", "x": 2.5},
        {"type": "player", "x": 8.5, "y": 9.5}
    ]})",
                    images);
    EXPECT_EQ(map->numCoins, 2) << "the capital-C coin is not one";
    EXPECT_EQ(map->collectedCoins, 0);
    ASSERT_EQ(map->sprites.size(), 3u);
    const LevelObjectKind wantKinds[] = {LevelObjectKind::COIN, LevelObjectKind::GHOST_SPAWN, LevelObjectKind::COIN};
    const double wantX[] = {1.5, 0.0, 2.5}, wantY[] = {2.5, 0.0, 0.0};
    for (size_t i = 0; i < 3; ++i) {
        auto placed = std::dynamic_pointer_cast<PlacedObject>(map->sprites[i]);
        ASSERT_TRUE(placed) << "sprite " << i;
        EXPECT_EQ(placed->kind, wantKinds[i]) << "sprite " << i;
        EXPECT_EQ(placed->x, wantX[i]) << "sprite " << i;
        EXPECT_EQ(placed->y, wantY[i]) << "sprite " << i;
    }
    ASSERT_EQ(map->mobs.size(), 1u);
    EXPECT_EQ(std::dynamic_pointer_cast<PlacedObject>(map->mobs[0])->kind, LevelObjectKind::GHOST);
    EXPECT_EQ(map->mobs[0]->x, 5.0);
    EXPECT_EQ(map->cameraPosition->x, 8.5) << "the later player entry wins";
    EXPECT_EQ(map->cameraPosition->y, 9.5);
    // A loaded level sets no default textures, unlike emptyRoom.
    EXPECT_FALSE(map->defaultFloorTexture || map->defaultCeilTexture || map->defaultWallTexture);
}

TEST(LevelObjects, ObjectsComeFromTheGivenFactory) {
    FakeImages images;
    LevelSources sources = images.sources();
    std::vector<LevelObjectKind> made;
    // This factory replaces the default one and is called once per object entry, in file order,
    // with that entry's kind.
    sources.objects = [&made](LevelObjectKind kind) {
        made.push_back(kind);
        return std::make_shared<raycaster::Sprite>();
    };
    auto map = GameMap::fromJson(R"({"tiles": [[{}]], "mobs": [{"type": "ghost_spawn"}, {"type": "ghost"}]})",
                                 "test.json", sources);
    const std::vector<LevelObjectKind> want = {LevelObjectKind::GHOST_SPAWN, LevelObjectKind::GHOST};
    EXPECT_EQ(made, want);
}

// Cells are scanned column by column. Column 0 is all walls, and column 1 is first open at y = 1,
// so the start is that cell's centre (1.5, 1.5). The open cell (2, 0) comes later in this order.
TEST(LevelStart, WithoutAPlayerEntryTheFirstOpenCellColumnByColumnIsTheStart) {
    FakeImages images;
    auto map = load(R"({"tiles": [
        [{"collision": 1}, {"collision": 1}, {"collision": 1}],
        [{"collision": 1}, {}, {}],
        [{}, {}, {}]
    ], "mobs": []})",
                    images);
    ASSERT_TRUE(map->cameraPosition);
    EXPECT_EQ(map->cameraPosition->x, 1.5);
    EXPECT_EQ(map->cameraPosition->y, 1.5);
}

TEST(EmptyRoom, FiveByFourHasBrickBordersAndAMetalCeilingInTheMiddle) {
    FakeImages images;
    auto room = GameMap::emptyRoom(5, 4, images.sources().images);
    ASSERT_EQ(room->tiles.size(), 5u);
    int border = 0, inner = 0;
    for (int32_t x = 0; x < 5; ++x) {
        ASSERT_EQ(room->tiles[size_t(x)].size(), 4u);
        for (int32_t y = 0; y < 4; ++y) {
            const auto& tile = room->tiles[size_t(x)][size_t(y)];
            // In 5 × 4 the border is x 0 or 4, or y 0 or 3: 20 cells minus the 3 × 2 inside gives
            // the 14 and 6 checked below.
            const bool onBorder = x == 0 || y == 0 || x == 4 || y == 3;
            (onBorder ? border : inner)++;
            EXPECT_EQ(tile->collision, onBorder) << x << ", " << y;
            EXPECT_EQ(tile->wallTexture, onBorder ? images.at("bricks.png") : nullptr) << x << ", " << y;
            EXPECT_EQ(dynamic_cast<tiles::DestructableTile*>(tile.get()), nullptr) << x << ", " << y;
            // Unlike loaded tiles, room tiles get no cell.
            EXPECT_FALSE(tile->cell) << x << ", " << y;
            EXPECT_EQ(tile->ceilTexture, x == 2 && y == 2 ? images.at("metal.png") : nullptr) << x << ", " << y;
        }
    }
    EXPECT_EQ(border, 14);
    EXPECT_EQ(inner, 6);
    EXPECT_EQ(room->defaultFloorTexture, images.at("floor.png"));
    EXPECT_EQ(room->defaultCeilTexture, images.at("ceiling.png"));
    EXPECT_FALSE(room->cameraPosition);
    EXPECT_EQ(room->numCoins, 0);
    EXPECT_TRUE(room->sprites.empty() && room->mobs.empty());
    // A negative width gives no columns at all.
    EXPECT_TRUE(GameMap::emptyRoom(-3, 2, images.sources().images)->tiles.empty());
}

TEST(MapWithRenderer, ShortColumnsAreSeenAsTheMapsEdge) {
    // Declared 6 x 6, but only three short columns exist: the renderer and the
    // collision test must neither read past them nor walk forever.
    FakeImages images;
    auto map = load(std::string("{") + TEXTURES +
                        R"(, "mapWidth": 6, "mapHeight": 6, "tiles": [[{}, {}], [{}, {"wallTextureID": 1}], [{}]],)"
                        R"( "mobs": [{"type": "player", "x": 0.5, "y": 0.5}]})",
                    images);
    raycaster::Raycaster rc(40, 40, 100.0, map);
    rc.camera.angle = 0.8;
    rc.render();
    bool sawWall = false, sawEdge = false;
    // An infinite depth marks a ray that left the map without a hit. A finite depth marks a ray
    // that struck a wall.
    for (double depth : rc.zBuffer) (std::isinf(depth) ? sawEdge : sawWall) = true;
    EXPECT_TRUE(sawWall);
    EXPECT_TRUE(sawEdge);
    // Column 2 holds only a tile at y = 0, so (2.5, 2.5) has no tile. cameraCollision must leave
    // the position unchanged there.
    map->cameraPosition->x = 2.5;
    map->cameraPosition->y = 2.5;  // a cell with no tile
    rc.cameraCollision();
    EXPECT_EQ(map->cameraPosition->x, 2.5);
}

}  // namespace
}  // namespace game::test
