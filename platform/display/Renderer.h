// The compositor: draws a display tree into a block of ARGB pixels (the window's
// frame buffer, or a BitmapData through BitmapData::draw). Nested transforms,
// alpha multiplied down the tree, visibility, masks, pixel snapping; always
// nearest-neighbour, sampling each target pixel at its centre. A Renderer keeps
// its scratch buffers between frames, so drawing the same scene again allocates
// nothing.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/Geom.h"
#include "platform/display/BlendMode.h"
#include "platform/display/Graphics.h"
#include "platform/display/KeptFrame.h"
#include "platform/display/RenderTarget.h"

namespace platform {

class BitmapData;
class DisplayObject;
class Stage;

// How the object being drawn reaches the target.
struct RenderState {
    Matrix matrix;          // object coordinates to target pixels
    double alpha = 1.0;     // product of the alphas down the tree
    BlendMode blend = BlendMode::NORMAL;
    const ColorTransform* colorTransform = nullptr;  // none: unchanged colours
};

// Collects the area a mask fills, in target pixels.
class CoverageBuilder {
public:
    // A filled rectangle given in the coordinates that toTarget maps to the target.
    void addRect(const Rectangle& rect, const Matrix& toTarget);

private:
    friend class Renderer;
    struct Quad {
        Rectangle rect;
        Matrix matrix;
    };
    std::vector<Quad> _quads;
};

class Renderer {
public:
    // Fills the target with the stage colour (opaque), then draws the stage's tree.
    // With retained set the caller vouches that the target still holds what this
    // renderer last wrote into it (nothing else wrote to it since): a frame that is one
    // enlarged subtree over the whole target, placed as the last one was, then rewrites
    // only the blocks of the small pixels that changed (a still frame writes nothing).
    // With deferred set, such a frame is not written yet: flush() writes it, when
    // someone is to see the frame. A later render that comes first replaces it. Any
    // other frame is written at once.
    void render(const Stage& stage, RenderTarget target, bool retained = false, bool deferred = false);
    // Writes the frame that a deferred render left pending, if any, into its target.
    void flush();
    void render(const Stage& stage, BitmapData& frame);
    // Draws root's tree with matrix in place of root's own transform, alpha, mask and
    // visibility (its children keep theirs), clipped to clip (none: the target).
    void renderTree(const DisplayObject& root, RenderTarget target, const Matrix& matrix, double alpha = 1.0,
                    std::optional<PixelBox> clip = std::nullopt);
    // Draws one picture, outside any tree.
    void drawBitmapTo(RenderTarget target, const BitmapData& source, const RenderState& state,
                      std::optional<PixelBox> clip = std::nullopt);

    // Whether subtrees under a whole-number scale (the game's 10) may be drawn at
    // their own grid and enlarged when that gives the same pixels; on by default.
    void setEnlarging(bool allowed) { _mayEnlarge = allowed; }
    // How many subtrees the last render or renderTree drew that way.
    int enlargedCount() const { return _enlargedCount; }

    // Drawing primitives for display objects' renderSelf, within the current clip
    // and mask.
    void drawBitmap(const BitmapData& source, const RenderState& state);
    void drawFill(const Graphics::Fill& fill, const RenderState& state);

private:
    enum class Wrap { NONE, REPEAT, CLAMP };
    struct Source {
        const uint32_t* pixels = nullptr;  // none: a solid colour
        int width = 0, height = 0;
        Matrix inverse;                    // local coordinates to picture pixels
        Wrap wrap = Wrap::NONE;
        uint32_t solid = 0;
    };
    struct MaskLayer {
        PixelBox box;                  // the clip, masks included
        const uint8_t* coverage;       // per target pixel 0 or 1, or none (the box is the whole mask)
    };
    void begin(RenderTarget target, std::optional<PixelBox> clip);
    void drawQuad(const Rectangle& local, const Source& source, const RenderState& state);
    template <class Op>
    void drawAxisAligned(const Rectangle& local, const Source& source, const Matrix& m, const Op& op);
    template <class Op>
    void drawGeneral(const Rectangle& local, const Source& source, const Matrix& m, const Op& op);
    void drawObject(const DisplayObject& object, const Matrix& parentMatrix, double parentAlpha, bool isRoot);
    // The fast path for a subtree under a whole-number scale whose content all falls
    // on its own pixel grid: drawn once at that grid's size, then enlarged.
    bool drawEnlarged(const DisplayObject& object, const Matrix& m, double alpha);
    class SmallPicture;
    bool gridAligned(const DisplayObject& object, const Matrix& rel, const DisplayObject& top, int depth) const;
    bool blocksUniform(const PixelBox& box, int blockWidth, int blockHeight, int originX, int originY) const;
    // Writes the stage colour that render left pending, if it still is.
    void fillPending();
    // Before anything reads or draws on the target: the pending stage colour, or the
    // enlarged frame held back, written.
    void prepareTarget() {
        fillPending();
        _kept.flush();
    }
    bool pushMask(const DisplayObject& mask);
    void popMask() { _masks.pop_back(); }
    void collectCoverage(const DisplayObject& object, const Matrix& toTarget);
    Matrix maskMatrix(const DisplayObject& mask) const;

    // What the target holds of the frame render(stage) is drawing.
    enum class Content {
        // Nothing yet. The stage colour is written only when something needs it: a frame
        // that is one enlarged subtree over the whole target writes every pixel anyway.
        FILL_PENDING,
        STAGE_COLOUR,    // the stage colour alone
        WHOLE_ENLARGED,  // one enlarged subtree over the whole target, nothing else
        DRAWN,           // anything else (and whatever renderTree or drawBitmapTo draw on)
    };

    RenderTarget _target;
    const DisplayObject* _root = nullptr;
    Matrix _rootMatrix;
    std::vector<MaskLayer> _masks;                       // the bottom entry is the clip
    std::vector<std::vector<uint8_t>> _coverageBuffers;  // one per mask depth, reused
    std::vector<int> _cols, _rows;                       // reused per draw
    std::vector<uint32_t> _small;                        // the enlarged path's picture
    std::vector<MaskLayer> _savedMasks;                  // the frame's, while drawing a small picture
    bool _mayEnlarge = true;
    int _enlargedCount = 0;
    bool _enlarging = false;  // drawing a small picture
    Content _content = Content::DRAWN;
    uint32_t _fillColor = 0;
    KeptFrame _kept;
    CoverageBuilder _builder;
};

}  // namespace platform
