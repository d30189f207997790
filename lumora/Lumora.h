// The animated sprite player: a display object that shows one sprite of the Aseprite
// format, built from a parsed file or spawned from another player (optionally cut to
// one of the file's slices). Every frame is composed once at load; playing only swaps
// the picture of the one child bitmap. Playback runs by tag, direction and pass count,
// either on the platform's frame events (useEnterFrame) or through advance(ms).
//
// A spawned copy shares the parsed file, layers, palette, tags (and their records) and
// slices of its source, and has its own frames, bitmap, callbacks and playback state.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "korvel/Korvel.h"
#include "korvel/chunks/LayerChunk.h"
#include "lumora/Frame.h"
#include "lumora/Palette.h"
#include "lumora/Slice.h"
#include "lumora/Tag.h"
#include "platform/Event.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

namespace lumora {

class Lumora : public platform::Sprite {
public:
    using LayerList = std::vector<std::shared_ptr<const korvel::chunks::LayerChunk>>;
    // Frames are values: a spawn's frame array is one allocation.
    using FrameList = std::vector<Frame>;
    using TagMap = std::map<std::string, std::shared_ptr<Tag>>;
    using SliceMap = std::unordered_map<std::string, std::shared_ptr<Slice>>;
    using FrameCallback = std::function<void(int frameIndex)>;
    using TagCallback = std::function<void(const std::vector<std::string>& tagNames)>;
    using Finished = std::function<void()>;
    // Milliseconds; the frame-event clock of self-advancing sprites.
    using Clock = std::function<int32_t()>;

    // Build through fromBytes and spawn. With a file: reads it. With a source: becomes
    // a copy of it, cut to slice (width and height only size a nine-slice copy).
    // useEnterFrame defaults to true.
    explicit Lumora(std::shared_ptr<korvel::Korvel> file = nullptr, const Lumora* source = nullptr,
                    std::shared_ptr<Slice> slice = nullptr, std::optional<bool> useEnterFrame = std::nullopt,
                    std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt);
    ~Lumora() override;

    // The most pixels the frame pictures of one file may hold together (512 MiB of them):
    // a file that asks for more is refused before anything is allocated.
    static constexpr size_t MAX_PIXELS = size_t(1) << 27;

    // Parses the file; reader errors, and a cel whose pixel data ends early, pass through.
    // A file without frames gives a sprite without frames, which shows nothing.
    static std::shared_ptr<Lumora> fromBytes(std::span<const uint8_t> bytes,
                                             std::optional<bool> useEnterFrame = std::nullopt);

    // A copy sharing this sprite's data; a slice name that names no slice (or none) gives
    // whole frames. useEnterFrame defaults to this sprite's.
    std::shared_ptr<Lumora> spawn(std::optional<std::string> sliceName = std::nullopt,
                                  std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt,
                                  std::optional<bool> useEnterFrame = std::nullopt) const;

    // Makes this (empty) sprite a copy of source; run by the constructor.
    void copyFromSprite(const Lumora& source, const std::shared_ptr<Slice>& slice = nullptr,
                        std::optional<int> width = std::nullopt, std::optional<int> height = std::nullopt);
    // Reads file into this (empty) sprite and returns the file now held; run by the constructor.
    const std::shared_ptr<korvel::Korvel>& parseLumora(std::shared_ptr<korvel::Korvel> file);

    // --- properties ---
    const std::shared_ptr<platform::Bitmap>& get_bitmap() const { return _bitmap; }
    const std::shared_ptr<korvel::Korvel>& get_korvel() const { return _korvel; }
    const FrameList& get_frames() const { return _frames; }
    const std::shared_ptr<LayerList>& get_layers() const { return _layers; }
    // May be none (the file's first frame has no palette chunk).
    const std::shared_ptr<Palette>& get_palette() const { return _palette; }
    const std::shared_ptr<TagMap>& get_tags() const { return _tags; }
    const std::shared_ptr<SliceMap>& get_slices() const { return _slices; }
    // Callers push their functions into these.
    std::vector<FrameCallback>& get_onFrame() { return _onFrame; }
    std::vector<TagCallback>& get_onTag() { return _onTag; }
    bool get_isPlaying() const { return _playing; }
    int get_totalDuration() const { return _totalDuration; }

    const std::shared_ptr<platform::Bitmap>& bitmap() const { return _bitmap; }
    const std::shared_ptr<korvel::Korvel>& korvel() const { return _korvel; }
    const FrameList& frames() const { return _frames; }
    const std::shared_ptr<LayerList>& layers() const { return _layers; }
    const std::shared_ptr<Palette>& palette() const { return _palette; }
    const std::shared_ptr<TagMap>& tags() const { return _tags; }
    const std::shared_ptr<SliceMap>& slices() const { return _slices; }
    std::vector<FrameCallback>& onFrame() { return _onFrame; }
    std::vector<TagCallback>& onTag() { return _onTag; }
    bool isPlaying() const { return _playing; }
    int totalDuration() const { return _totalDuration; }

    int currentFrame() const { return _currentFrame; }
    // Key in tags() of the current tag; none means the whole sprite.
    const std::optional<std::string>& currentTag() const { return _currentTag; }
    bool useEnterFrame() const { return _useEnterFrame; }
    // Milliseconds spent in the current frame.
    int frameTime() const { return int(_frameTime); }
    // The header's transparent palette index.
    int transparentIndex() const { return _korvel && _korvel->header ? _korvel->header->paletteEntry : -1; }

    // --- playback ---
    // Plays tagName's frames (or the current range) for passes passes (-1: endless; 0
    // acts like 1), then stops and calls finished once.
    Lumora& play(std::optional<std::string> tagName = std::nullopt, int passes = -1, Finished finished = nullptr);
    Lumora& pause();
    // Stops and goes back to fromFrame.
    Lumora& stop();
    // Moves a playing sprite on by ms milliseconds; throws for a negative ms while playing.
    Lumora& advance(int ms);
    Lumora& nextFrame();

    // Shows frame value clamped to the frames; returns the index now current.
    int set_currentFrame(int value);
    // Makes a tag of this sprite current; a name that is no tag (or none) changes nothing.
    const std::optional<std::string>& set_currentTag(const std::optional<std::string>& name);
    int get_direction() const;
    // Written into the current tag's record too, for every sprite that shares it.
    int set_direction(int code);
    int get_fromFrame() const;
    int get_toFrame() const;
    bool set_useEnterFrame(bool value);
    // Re-renders nine-slice frames at width x height; other frames stay as they are.
    void resize(int width, int height);

    int direction() const { return get_direction(); }
    int fromFrame() const { return get_fromFrame(); }
    int toFrame() const { return get_toFrame(); }

    void onEnterFrame(platform::Event& event);
    void onAddedToStage(platform::Event& event);

    // The clock of the frame events: the platform's millisecond timer (Lib::getTimer)
    // unless replaced; an empty function restores it.
    static void setClock(Clock clock);
    static int32_t getTimer();

private:
    int _alternatingDirection = 0;
    std::shared_ptr<korvel::Korvel> _korvel;
    std::shared_ptr<platform::Bitmap> _bitmap;
    int _currentRepeat = 0;
    int _direction = 0;
    int64_t _frameTime = 0;
    FrameList _frames;
    int32_t _lastTime = 0;
    std::shared_ptr<LayerList> _layers;
    Finished _onFinished;
    std::vector<FrameCallback> _onFrame;
    std::vector<TagCallback> _onTag;
    std::shared_ptr<Palette> _palette;
    bool _playing = false;
    int _repeats = -1;
    std::shared_ptr<SliceMap> _slices;
    std::shared_ptr<TagMap> _tags;
    int _currentFrame = 0;
    std::optional<std::string> _currentTag;
    int _totalDuration = 0;
    bool _useEnterFrame = false;

    platform::Listener _enterFrameListener;
    platform::Listener _addedToStageListener;
};

}  // namespace lumora
