// Sprite player: construction from a parsed file, copies of another player and the data
// that copies share.
#include "lumora/Lumora.h"

#include <algorithm>
#include <stdexcept>

#include "korvel/chunks/ChunkType.h"
#include "korvel/chunks/PaletteChunk.h"
#include "korvel/chunks/SliceChunk.h"
#include "korvel/chunks/TagsChunk.h"
#include "platform/Log.h"

namespace lumora {

namespace {

// Where the duplicate-tag warning is reported from.
constexpr const char* TAG_WARNING_SOURCE = "lumora/Lumora";
constexpr int TAG_WARNING_LINE = 489;

}  // namespace

// Each sprite starts with its own empty layer list, slice map and tag map, which parseLumora
// fills. copyFromSprite replaces them with the source's.
Lumora::Lumora(std::shared_ptr<korvel::Korvel> file, const Lumora* source, std::shared_ptr<Slice> slice,
               std::optional<bool> useEnterFrame, std::optional<int> width, std::optional<int> height)
    : _layers(std::make_shared<LayerList>()),
      _slices(std::make_shared<SliceMap>()),
      _tags(std::make_shared<TagMap>()) {
    // set_useEnterFrame runs last, after the frames exist. Because _useEnterFrame starts false,
    // passing true adds the frame-event listener and passing false adds nothing.
    const bool selfAdvancing = useEnterFrame.value_or(true);
    _bitmap = std::make_shared<platform::Bitmap>();
    // The bitmap is a child before any frame exists, so the set_currentFrame(0) at the end of
    // parsing or copying can hand it the first picture.
    addChild(_bitmap);
    if (file) parseLumora(std::move(file));
    // When a file and a source are both given, parsing runs first and the copy then takes over the
    // shared data and appends its frames to the parsed ones.
    if (source) copyFromSprite(*source, slice, width, height);
    set_useEnterFrame(selfAdvancing);
    // The listener captures this. Resetting _lastTime when the sprite is placed on stage keeps
    // time spent off stage out of the first advance.
    _addedToStageListener = platform::listener([this](platform::Event& event) { onAddedToStage(event); });
    addEventListener(platform::Event::ADDED_TO_STAGE, _addedToStageListener);
}

Lumora::~Lumora() = default;

std::shared_ptr<Lumora> Lumora::fromBytes(std::span<const uint8_t> bytes, std::optional<bool> useEnterFrame) {
    // No source is given, so the sprite reads the whole file and frames are not cut to a slice.
    return std::make_shared<Lumora>(korvel::Korvel::fromBytes(bytes), nullptr, nullptr, useEnterFrame.value_or(true));
}

std::shared_ptr<Lumora> Lumora::spawn(std::optional<std::string> sliceName, std::optional<int> width,
                                      std::optional<int> height, std::optional<bool> useEnterFrame) const {
    std::shared_ptr<Slice> slice;
    if (sliceName) {
        // A name that matches no slice leaves slice null, so the copy shows whole frames.
        if (auto it = _slices->find(*sliceName); it != _slices->end()) slice = it->second;
    }
    // This sprite is the source, so the copy shares its data and is cut to the slice found above.
    return std::make_shared<Lumora>(nullptr, this, slice, useEnterFrame.value_or(_useEnterFrame), width, height);
}

const std::shared_ptr<korvel::Korvel>& Lumora::parseLumora(std::shared_ptr<korvel::Korvel> file) {
    using korvel::chunks::ChunkType;
    // Handing in the file already held returns early. Without this, a second parse would append
    // its layers and frames again and rename every tag as a duplicate.
    if (file == _korvel) return _korvel;
    _korvel = std::move(file);

    // Layers, tags, palette and slices are read only from the first frame's chunks.
    if (!_korvel->frames.empty()) {
        for (const auto& chunk : _korvel->frames.front()->chunks) {
            switch (chunk->header.type) {
                case ChunkType::LAYER:
                    _layers->push_back(std::static_pointer_cast<const korvel::chunks::LayerChunk>(chunk));
                    break;
                case ChunkType::TAGS:
                    for (const auto& record : std::static_pointer_cast<korvel::chunks::TagsChunk>(chunk)->tags) {
                        std::string key = record->tagName;
                        // Duplicate names get the first free numbered suffix. For example, three
                        // tags named "run" become keys "run", "run_1" and "run_2", and every
                        // record keeps the name "run".
                        if (_tags->contains(key)) {
                            int n = 1;
                            while (_tags->contains(record->tagName + "_" + std::to_string(n))) ++n;
                            key = record->tagName + "_" + std::to_string(n);
                            platform::trace(TAG_WARNING_SOURCE, TAG_WARNING_LINE,
                                            "WARNING: This file already contains tag named \"" + record->tagName +
                                                "\". It will be automatically reanamed to \"" + key + "\"");
                        }
                        (*_tags)[key] = std::make_shared<Tag>(record);
                    }
                    break;
                case ChunkType::PALETTE:
                    // A later palette chunk in the first frame replaces an earlier one.
                    _palette = std::make_shared<Palette>(std::static_pointer_cast<const korvel::chunks::PaletteChunk>(chunk));
                    break;
                case ChunkType::SLICE: {
                    auto slice = std::make_shared<Slice>(std::static_pointer_cast<const korvel::chunks::SliceChunk>(chunk));
                    (*_slices)[slice->name()] = slice;
                    break;
                }
                default:
                    break;
            }
        }
    }

    const auto& header = *_korvel->header;
    // A negative width or height counts as zero, and the product is taken in size_t.
    const size_t pixels = size_t(std::max(header.width, 0)) * size_t(std::max(header.height, 0));
    // Dividing instead of multiplying keeps the check itself from overflowing. For example, at
    // 1024 x 1024 the quotient is 134217728 / 1048576 = 128, so 129 frames are refused. A
    // zero-sized header skips the check.
    if (pixels > 0 && _korvel->frames.size() > MAX_PIXELS / pixels)
        throw std::length_error("Sprite too large: " + std::to_string(header.width) + " x " +
                                std::to_string(header.height) + " pixels in " + std::to_string(_korvel->frames.size()) +
                                " frames");

    // Frame i is appended before frame i + 1 is composed: linked cels look back into _frames.
    _frames.reserve(_korvel->frames.size());
    for (size_t i = 0; i < _korvel->frames.size(); ++i) {
        // Each frame gets its index and this sprite, and is composed here, once.
        Frame frame(int(i), nullptr, nullptr, std::nullopt, std::nullopt, this, _korvel->frames[i]);
        // The total is the sum of the frame durations, the same milliseconds that advance
        // consumes.
        _totalDuration += frame.duration();
        _frames.push_back(std::move(frame));
    }

    // Tag ranges are trusted only as far as the frames reach.
    for (const auto& [key, tag] : *_tags) {
        const auto& record = *tag->chunk();
        // The record keeps its range; only the tagging is clamped. For example, a tag from 2 to 10
        // over 6 frames tags frames 2 to 5, and a fromFrame past the last frame tags none.
        const int last = std::min(record.toFrame, int(_frames.size()) - 1);
        // The record's name is used, not the map key, so a renamed duplicate tags its frames with
        // the original name.
        for (int n = std::max(record.fromFrame, 0); n <= last; ++n) _frames[size_t(n)].addTag(tag->name());
    }

    // _currentFrame is already 0, so this only puts frame 0's picture into the empty bitmap and
    // runs no callbacks.
    set_currentFrame(0);
    return _korvel;
}

void Lumora::copyFromSprite(const Lumora& source, const std::shared_ptr<Slice>& slice, std::optional<int> width,
                            std::optional<int> height) {
    // These are the same shared objects, not copies: a direction written into a tag record through
    // either sprite is seen by both.
    _korvel = source._korvel;
    _layers = source._layers;
    _palette = source._palette;
    _tags = source._tags;
    _slices = source._slices;
    // The total is taken over rather than recomputed from the copied frames.
    _totalDuration = source._totalDuration;
    _frames.reserve(source._frames.size());
    // Each frame is copied, cut to the slice and sized by width and height; a null slice keeps
    // whole frames.
    for (const auto& frame : source._frames) _frames.push_back(frame.copy(slice.get(), width, height));
    set_currentFrame(0);
}

}  // namespace lumora
