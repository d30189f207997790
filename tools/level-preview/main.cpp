// level-preview: the two levels as the game's own renderer shows them, for review by
// eye: one PNG with a row of views per level, each enlarged.
//   level-preview --run DIR --font FILE --out PREVIEW.png [--scale N]
// The played level is seen through a 40 x 40 view cut to 32 x 32 (field of view 100)
// from its start facing the four ways and from a few places in each quarter, with its
// coins drawn, then with each world sprite set up one to three cells ahead; the menu level through a 32 x 32 view (90) at the menu's alpha 0.3, with
// the two labels painted over it as the menu paints them.
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "code/game/GameMap.h"
#include "code/raycaster/Raycaster.h"
#include "lumora/Lumora.h"
#include "platform/Native.h"
#include "platform/assets/Assets.h"
#include "platform/native/codecs/LimeCodecs.h"
#include "tools/assetc/Image.h"
#include "tools/assetc/PixelArt.h"
#include "tools/assetc/Png.h"
#include "tools/assetc/SheetArgs.h"

using namespace assetkit;
using platform::Assets;

namespace {

// Renders views of two levels through the game's Raycaster and lays them out, enlarged, on one PNG
// sheet. main first installs the native codecs and loads the asset library from the run directory,
// because loadMap and every sprite read go through Assets. Each level section moves one
// Raycaster's camera through a list of View entries, renders, and crops the bitmap with picture,
// collecting one row of images. The sheet is then sized from those rows, each row is drawn under
// its title, and the result is written with writePng.
constexpr double PI = 3.14159265358979323846;

struct View {
    double x, y, angle;
};

// Copies the bitmap without a border of cut pixels on every side and forces alpha to 0xFF so the
// sheet is opaque; a 40 x 40 render with cut 4 becomes 32 x 32, and cut 0 copies it whole.
Image picture(const platform::BitmapData& bitmap, int cut) {
    Image out(bitmap.width() - 2 * cut, bitmap.height() - 2 * cut);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x)
            out.set(x, y, 0xFF000000u | bitmap.data()[size_t(y + cut) * bitmap.width() + size_t(x + cut)]);
    return out;
}

// Object entries in the level become Sprites, and only COIN objects get coinImage while every
// other kind gets a null image; a missing level file throws, which main's catch turns into exit
// status 1.
std::shared_ptr<game::GameMap> loadMap(const std::string& path, std::shared_ptr<platform::BitmapData> coinImage) {
    game::LevelSources sources;
    sources.images = [](const std::string& p) { return Assets::getBitmapData(p, true); };
    sources.objects = [coinImage](game::LevelObjectKind kind) {
        return std::make_shared<raycaster::Sprite>(kind == game::LevelObjectKind::COIN ? coinImage : nullptr);
    };
    auto text = Assets::getText(path);
    if (!text) throw std::runtime_error(path + " is missing");
    return game::GameMap::fromJson(*text, path, sources);
}

}  // namespace

int main(int argc, char** argv) {
    const auto args = assetkit::parseSheetArgs(argc, argv, "level-preview", 6);
    // Argument errors exit with 2, apart from the 1 that main's catch returns for failures while
    // rendering.
    if (!args) return 2;
    const std::string run = args->run, out = args->out, fontPath = args->font;
    const int scale = args->scale;
    try {
        // The codec table has to be filled and installed before the library loads, since Assets
        // reads and decodes through it.
        LimeApi api{};
        lime_codecs_fill(&api);
        platform::installNative(api);
        Assets::libraryPaths()[Assets::DEFAULT_LIBRARY] = run + "/manifest/default.json";
        std::string error;
        if (!Assets::loadLibrary(Assets::DEFAULT_LIBRARY, {}, &error)) throw std::runtime_error(error);
        Font font = Font::load(fontPath);

        auto coinBytes = Assets::getBytes("assets/sprites/coin.aseprite");
        // Frame 0 of the coin animation is the image handed to loadMap for every coin in level1.
        auto coin = lumora::Lumora::fromBytes(*coinBytes, false);
        std::vector<std::vector<Image>> rows;

        // The played level.
        {
            auto map = loadMap("assets/levels/level1.json", coin->frames()[0].bitmapData);
            raycaster::Raycaster rc(40, 40, 100.0, map);
            // Adding the map's own sprites here is what puts the coins into the first row of
            // views.
            for (const auto& s : map->sprites) rc.addSprite(s);
            double sx = map->cameraPosition->x, sy = map->cameraPosition->y;
            std::vector<View> views = {{sx, sy, PI / 100}, {sx, sy, PI / 2}, {sx, sy, PI}, {sx, sy, -PI / 2},
                                       {1.5, 15.5, 0.0},   {10.5, 10.5, PI}, {18.5, 4.5, PI / 2}, {5.5, 21.5, 0.0},
                                       {18.5, 18.5, -PI / 2}, {21.5, 1.5, 0.0}};
            std::vector<Image> row;
            for (const View& v : views) {
                rc.camera.position->x = v.x;
                rc.camera.position->y = v.y;
                rc.camera.angle = v.angle;
                rc.render();
                // Cutting 4 pixels from the 40 x 40 render leaves 32 x 32, the height the sheet
                // layout assumes for every image.
                row.push_back(picture(*rc.bitmapData(), 4));
            }
            rows.push_back(row);

            // The world's sprites standing in the long east-west corridor, looked at from
            // one to three cells away, to judge their size and place in the view.
            struct Thing {
                const char* path;
                int frame;
                double distance;
            } things[] = {{"assets/sprites/coin.aseprite", 0, 1.0},  {"assets/sprites/coin.aseprite", 0, 2.5},
                          {"assets/sprites/bomb.aseprite", 4, 1.0},  {"assets/sprites/bomb.aseprite", 7, 1.5},
                          {"assets/sprites/ghost.aseprite", 0, 1.2}, {"assets/sprites/ghost.aseprite", 2, 3.0},
                          {"assets/sprites/explosion.ase", 2, 1.5},  {"assets/sprites/explosion.ase", 4, 1.5}};
            std::vector<Image> world;
            for (const Thing& t : things) {
                auto player = lumora::Lumora::fromBytes(*Assets::getBytes(t.path), false);
                // The sprite stands t.distance cells east of the camera at (8.5, 15.5), which
                // faces angle 0, so it sits straight ahead; distance 2.5 puts it at x 11.0.
                auto sprite = std::make_shared<raycaster::Sprite>(player->frames()[size_t(t.frame)].bitmapData, 8.5 + t.distance, 15.5);
                // Clearing removes the map's coins, so each image shows only this one sprite; the
                // first row was already rendered with them.
                rc.sprites.clear();
                rc.addSprite(sprite);
                rc.camera.position->x = 8.5;
                rc.camera.position->y = 15.5;
                rc.camera.angle = 0.0;
                rc.render();
                world.push_back(picture(*rc.bitmapData(), 4));
            }
            rows.push_back(world);
        }
        // The menu background with its labels.
        {
            auto map = loadMap("assets/levels/menu.json", nullptr);
            // This view is already 32 x 32, so picture below is called with cut 0.
            raycaster::Raycaster rc(32, 32, 90.0, map);
            auto labels = lumora::Lumora::fromBytes(*Assets::getBytes("assets/ui/labels.aseprite"), false);
            std::vector<View> views = {{1.5, 1.5, 0}, {1.5, 1.5, PI / 2}, {3.5, 3.5, 0}, {6.5, 5.5, -PI / 2}, {2.5, 6.5, PI}};
            std::vector<Image> row;
            for (size_t i = 0; i < views.size(); ++i) {
                rc.camera.position->x = views[i].x;
                rc.camera.position->y = views[i].y;
                rc.camera.angle = views[i].angle;
                rc.render();
                Image view = picture(*rc.bitmapData(), 0);
                // Each channel is scaled by 0.3, so a red of 200 becomes 60, while alpha stays
                // 255.
                for (uint32_t& p : view.pixels)
                    p = argb(255, uint8_t(redOf(p) * 0.3), uint8_t(greenOf(p) * 0.3), uint8_t(blueOf(p) * 0.3));
                // Views with even index get the start and quit labels, odd ones resume and quit,
                // chosen through i % 2.
                const char* names[2][2] = {{"start", "quit"}, {"resume", "quit"}};
                // The first label's top is at row 10 and the second is 6 rows lower, at 16.
                int y = 10;
                for (int item = 0; item < 2; ++item, y += 6) {
                    auto label = labels->spawn(std::string(names[i % 2][item]), std::nullopt, std::nullopt, false);
                    const auto& bmp = *label->bitmap()->bitmapData();
                    // Centres the label across the 32-pixel width; a label 20 wide starts at x 6.
                    int x0 = (32 - bmp.width()) / 2;
                    uint32_t colour = item == 0 ? 0xFFFFFFFFu : 0xFF666666u;
                    for (int ly = 0; ly < bmp.height(); ++ly)
                        for (int lx = 0; lx < bmp.width(); ++lx)
                            if (alphaOf(bmp.data()[size_t(ly) * bmp.width() + lx]) > 0) view.set(x0 + lx, y + ly, colour);
                }
                row.push_back(view);
            }
            rows.push_back(row);
        }

        // Each row takes a 9-pixel title strip, 32 * scale for the images and a 6-pixel gap; at
        // scale 4 that is 9 + 128 + 6 = 143 pixels.
        const int pad = 6, label = 9;
        int width = 0, height = pad;
        for (const auto& row : rows) {
            int w = pad;
            // Row width is a pad plus each image's scaled width and a pad after it; ten images at
            // scale 4 give 6 + 10 * 134 = 1346, and the widest row sets the sheet width.
            for (const Image& v : row) w += v.width * scale + pad;
            width = std::max(width, w);
            height += label + 32 * scale + pad;
        }
        Image sheet(width, height, 0xFF101014u);
        // Titles are indexed by row, so their order must match the order in which the three rows
        // were pushed.
        const char* titles[] = {"LEVEL1: START, FACING E S W N, THEN THE FOUR QUARTERS",
                                "COIN, BOMB, GHOST AND EXPLOSION ONE TO THREE CELLS AHEAD", "MENU: AS SHOWN BEHIND THE LABELS"};
        int y = pad;
        for (size_t r = 0; r < rows.size(); ++r) {
            font.draw(sheet, titles[r], pad, y, 0xFFE0D8C0u);
            int x = pad;
            for (const Image& v : rows[r]) {
                // Images are drawn below the title strip, stepping right by the same amount
                // counted in the width pass.
                stamp(sheet, enlarge(v, scale), x, y + label);
                x += v.width * scale + pad;
            }
            y += label + 32 * scale + pad;
        }
        writePng(out, sheet);
        std::printf("level-preview: %s (%dx%d)\n", out.c_str(), width, height);
    } catch (const std::exception& e) {
        // Any exception, from a missing asset to a failed PNG write, ends here with its message on
        // stderr.
        std::fprintf(stderr, "level-preview: %s\n", e.what());
        return 1;
    }
    return 0;
}
