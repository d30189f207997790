// Nine-slice cutting.
#include "lumora/NineSlice.h"

namespace lumora {

std::shared_ptr<const NineSlices> NineSlice::generate(const platform::BitmapData& source,
                                                      const korvel::chunks::SliceKey& key) {
    // For example, width 30, xCenter 10 and centerWidth 8 give columns starting at xOrigin, +10
    // and +18, with widths 10, 8 and 12.
    const int xs[3] = {key.xOrigin, key.xOrigin + key.xCenter, key.xOrigin + key.xCenter + key.centerWidth};
    const int ws[3] = {key.xCenter, key.centerWidth, key.width - key.xCenter - key.centerWidth};
    const int ys[3] = {key.yOrigin, key.yOrigin + key.yCenter, key.yOrigin + key.yCenter + key.centerHeight};
    const int hs[3] = {key.yCenter, key.centerHeight, key.height - key.yCenter - key.centerHeight};

    auto pieces = std::make_shared<NineSlices>();
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            // Negative sizes (a centre reaching past the slice) give empty pieces.
            auto piece = Slice::blankCut(ws[col], hs[row]);
            // Each piece is copied from its rectangle to its own origin. copyPixels clips the
            // rectangle to the source.
            piece->copyPixels(source, {double(xs[col]), double(ys[row]), double(ws[col]), double(hs[row])}, {0, 0});
            (*pieces)[row][col] = std::move(piece);
        }
    }
    return pieces;
}

}  // namespace lumora
