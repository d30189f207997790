// The two pixel-art source kinds:
//   *.pix  a still picture (textures, end screens, the bomb preview) compiled to PNG;
//   *.spr  a layered, animated sprite compiled to an Aseprite document.
// Both start with "palette FILE" (relative to the sources' root) and "size W H" and draw
// with the directives of PixelPainter. A sprite adds:
//   mode indexed|gray|rgba      layer NAME [hidden] [blend=N] [level=N] [note="..."]
//   group NAME [level=N]        frame DURATION_MS (a frame starts as a copy of the last)
//   on LAYER   clear   cel (clear, then '|' rows from 0,0)   shift DX DY
//   tag NAME FROM TO forward|reverse|pingpong [color=RRGGBB]
//   slice NAME X Y W H [center=X,Y,W,H] [pivot=X,Y] [color=RRGGBBAA]
//   slicefit NAME X Y W H ...   (the same, shrunk to the visible pixels of frame 0)
//   userdata "TEXT"
#pragma once

#include <string>

#include "tools/assetc/Aseprite.h"
#include "tools/assetc/PixelArt.h"

namespace assetkit {

struct PixelContext {
    std::string sourceRoot;  // where "palette FILE" is looked up
    const Font* font = nullptr;
};

Image compilePicture(const SourceText& source, const PixelContext& context);
AseDocument compileSprite(const SourceText& source, const PixelContext& context);

}  // namespace assetkit
