// A cel's image: the pixels of one raw or compressed cel chunk, converted to ARGB words
// once, when its frame is composed. Frames whose cel links to it share this object.
#pragma once

#include <memory>

#include "korvel/chunks/CelChunk.h"
#include "platform/display/BitmapData.h"

namespace lumora {

class Lumora;

class Cel : public platform::BitmapData {
public:
    // Reads the colour depth and transparent index of sprite's file and, for indexed
    // pixels, its palette. Pixel data shorter than width * height pixels throws the byte
    // input's end-of-data error; a colour depth other than 8, 16 or 32 gives a fully
    // transparent cel without reading any byte.
    Cel(const Lumora& sprite, std::shared_ptr<const korvel::chunks::CelChunk> chunk);

    const std::shared_ptr<const korvel::chunks::CelChunk>& chunk() const { return _chunk; }

private:
    std::shared_ptr<const korvel::chunks::CelChunk> _chunk;
};

}  // namespace lumora
