// The compositor; see Renderer.h. Every draw is a filled rectangle in some local
// coordinates, mapped to the target by an affine matrix: a target pixel is drawn
// when its centre maps inside the rectangle, and takes the colour of the picture
// pixel that the same point falls on (or the fill's solid colour). Unrotated
// draws use per-column and per-row index tables; others map every pixel. A subtree
// under a whole-number scale whose content falls on its own grid (the game's scale
// by 10) is drawn at that grid and enlarged (Enlarge.h).
#include "platform/display/Renderer.h"

#include <algorithm>
#include <cmath>

#include "platform/display/BitmapData.h"
#include "platform/display/Blend.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/Enlarge.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

bool axisAligned(const Matrix& m) { return m.b == 0.0 && m.c == 0.0; }

// The first pixel whose centre lies at or after edge v.
int firstPixel(double v) {
    double p = std::ceil(v - 0.5);
    return static_cast<int>(std::clamp(p, -1e9, 1e9));
}

// Target pixels whose centres fall in the box [x0, x1) x [y0, y1).
PixelBox pixelBox(double x0, double y0, double x1, double y1) {
    if (!(x0 <= x1) || !(y0 <= y1)) return {};
    return {firstPixel(x0), firstPixel(y0), firstPixel(x1), firstPixel(y1)};
}

PixelBox transformedBox(const Rectangle& r, const Matrix& m) {
    Extent e = transformedExtent(r, m);
    return pixelBox(e.x0, e.y0, e.x1, e.y1);
}

int wrapIndex(int i, int n, bool repeat) {
    if (repeat) {
        i %= n;
        return i < 0 ? i + n : i;
    }
    return std::clamp(i, 0, n - 1);
}

int floorToInt(double v) { return static_cast<int>(std::floor(std::clamp(v, -1e9, 1e9))); }

// The per-pixel write of one draw, chosen once per draw.
struct OpaqueCopyOp {  // NORMAL, full alpha, no colour transform, opaque target
    void operator()(uint32_t& d, uint32_t s) const {
        uint32_t a = s >> 24;
        if (a == 255) d = s;
        else if (a != 0) d = blend::overOpaque(d, s);
    }
};
struct OpaqueAlphaOp {  // NORMAL, display alpha, opaque target
    uint32_t a256;
    void operator()(uint32_t& d, uint32_t s) const {
        s = blend::scaleAlpha(s, a256);
        if (s >> 24) d = blend::overOpaque(d, s);
    }
};
struct GeneralOp {
    uint32_t a256;
    const ColorTransform* ct;
    BlendMode mode;
    bool opaque;
    void operator()(uint32_t& d, uint32_t s) const {
        if (ct) s = blend::transform(s, *ct);
        if (a256 != 256) s = blend::scaleAlpha(s, a256);
        d = blend::compose(d, s, mode, opaque);
    }
};

bool isNormal(BlendMode m) { return m == BlendMode::NORMAL || m == BlendMode::LAYER || m == BlendMode::SHADER; }

}  // namespace

RenderTarget RenderTarget::of(BitmapData& bitmap) {
    return {bitmap.data(), bitmap.width(), bitmap.height(), bitmap.width(), !bitmap.transparent()};
}

PixelBox PixelBox::intersect(const PixelBox& o) const {
    return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
}

void CoverageBuilder::addRect(const Rectangle& rect, const Matrix& toTarget) { _quads.push_back({rect, toTarget}); }

// --- entry points ---------------------------------------------------------------

void Renderer::begin(RenderTarget target, std::optional<PixelBox> clip) {
    _target = target;
    PixelBox whole{0, 0, target.width, target.height};
    if (!target.pixels) whole = {};
    _masks.clear();
    _masks.push_back({clip ? clip->intersect(whole) : whole, nullptr});
    _content = Content::DRAWN;
    _enlargedCount = 0;
}

void Renderer::render(const Stage& stage, RenderTarget target, bool retained, bool deferred) {
    // A frame still held back is replaced by this one; the target never showed it.
    _kept.drop();
    if (!target.pixels || !retained) _kept.forget();
    if (!target.pixels) return;
    begin(target, std::nullopt);
    _fillColor = 0xFF000000u | stage.color();
    _content = Content::FILL_PENDING;
    _root = &stage;
    _rootMatrix = stage.transformMatrix();
    drawObject(stage, _rootMatrix, 1.0, true);
    _root = nullptr;
    fillPending();
    if (!deferred) _kept.flush();
    // Only a frame that is one enlarged subtree over the whole target can be kept; one
    // held back leaves the target showing what it showed.
    if (_content != Content::WHOLE_ENLARGED) _kept.forget();
}

void Renderer::flush() { _kept.flush(); }

void Renderer::render(const Stage& stage, BitmapData& frame) { render(stage, RenderTarget::of(frame)); }

void Renderer::fillPending() {
    if (_content != Content::FILL_PENDING) return;
    _content = Content::STAGE_COLOUR;
    for (int y = 0; y < _target.height; ++y)
        std::fill_n(_target.pixels + size_t(y) * _target.stride, _target.width, _fillColor);
}

void Renderer::renderTree(const DisplayObject& root, RenderTarget target, const Matrix& matrix, double alpha,
                          std::optional<PixelBox> clip) {
    flush();
    _kept.forget();
    begin(target, clip);
    _root = &root;
    _rootMatrix = matrix;
    drawObject(root, matrix, alpha, true);
    _root = nullptr;
}

void Renderer::drawBitmapTo(RenderTarget target, const BitmapData& source, const RenderState& state,
                            std::optional<PixelBox> clip) {
    flush();
    _kept.forget();
    begin(target, clip);
    drawBitmap(source, state);
}

// --- the tree ---------------------------------------------------------------------

void Renderer::drawObject(const DisplayObject& object, const Matrix& parentMatrix, double parentAlpha, bool isRoot) {
    Matrix m = parentMatrix;
    double alpha = parentAlpha;
    bool masked = false;
    if (!isRoot) {
        if (!object._visible || object.isMask()) return;
        m = object.transformMatrix();
        m.concat(parentMatrix);
        alpha *= object._alpha;
        if (object._mask) {
            if (!pushMask(*object._mask)) return;
            masked = true;
        }
    }
    if (alpha > 0.0 && _mayEnlarge && !_enlarging && drawEnlarged(object, m, alpha)) {
        if (masked) popMask();
        return;
    }
    if (alpha > 0.0) {
        RenderState state{m, alpha, BlendMode::NORMAL, nullptr};
        object.renderSelf(*this, state);
        if (const auto* children = object.childList())
            for (const auto& child : *children) drawObject(*child, m, alpha, false);
    }
    if (masked) popMask();
}

Matrix Renderer::maskMatrix(const DisplayObject& mask) const {
    // Placed by its own chain of transforms: below the drawn root when it is there,
    // otherwise from its own topmost ancestor.
    bool underRoot = false;
    for (const DisplayObject* at = &mask; at; at = at->_parent)
        if (at == _root) underRoot = true;
    if (!underRoot) return mask.concatenatedMatrix(nullptr);
    if (&mask == _root) return _rootMatrix;
    Matrix m = mask.concatenatedMatrix(_root);
    m.concat(_rootMatrix);
    return m;
}

void Renderer::collectCoverage(const DisplayObject& object, const Matrix& toTarget) {
    object.coverSelf(_builder, toTarget);
    if (const auto* children = object.childList()) {
        for (const auto& child : *children) {
            Matrix m = child->transformMatrix();
            m.concat(toTarget);
            collectCoverage(*child, m);
        }
    }
}

bool Renderer::pushMask(const DisplayObject& mask) {
    const MaskLayer parent = _masks.back();
    _builder._quads.clear();
    collectCoverage(mask, maskMatrix(mask));
    const auto& quads = _builder._quads;
    if (quads.empty() || parent.box.empty()) return false;
    if (quads.size() == 1 && axisAligned(quads[0].matrix)) {
        PixelBox box = transformedBox(quads[0].rect, quads[0].matrix).intersect(parent.box);
        if (box.empty()) return false;
        _masks.push_back({box, parent.coverage});
        return true;
    }
    // Any other shape: one byte per target pixel, set where a centre is covered.
    // Masks around an enlarged subtree stay in use while it is drawn: count them too.
    size_t depth = _masks.size() + (_enlarging ? _savedMasks.size() : 0);
    if (_coverageBuffers.size() < depth + 1) _coverageBuffers.resize(depth + 1);
    auto& buffer = _coverageBuffers[depth];
    buffer.resize(size_t(_target.width) * size_t(_target.height));
    PixelBox box{};
    bool any = false;
    for (const auto& q : quads) {
        PixelBox b = transformedBox(q.rect, q.matrix).intersect(parent.box);
        if (b.empty()) continue;
        if (!any) box = b;
        box = {std::min(box.x0, b.x0), std::min(box.y0, b.y0), std::max(box.x1, b.x1), std::max(box.y1, b.y1)};
        any = true;
    }
    if (!any) return false;
    for (int y = box.y0; y < box.y1; ++y) std::fill_n(buffer.data() + size_t(y) * _target.width + box.x0, box.x1 - box.x0, 0);
    for (const auto& q : quads) {
        Matrix inv = q.matrix;
        if (!inv.invert()) continue;  // flattened to nothing
        PixelBox b = transformedBox(q.rect, q.matrix).intersect(box);
        for (int y = b.y0; y < b.y1; ++y) {
            uint8_t* row = buffer.data() + size_t(y) * _target.width;
            for (int x = b.x0; x < b.x1; ++x) {
                Point p = inv.transformPoint({x + 0.5, y + 0.5});
                if (p.x >= q.rect.x && p.x < q.rect.x + q.rect.width && p.y >= q.rect.y && p.y < q.rect.y + q.rect.height)
                    row[x] = 1;
            }
        }
    }
    if (parent.coverage) {
        for (int y = box.y0; y < box.y1; ++y) {
            uint8_t* row = buffer.data() + size_t(y) * _target.width;
            const uint8_t* up = parent.coverage + size_t(y) * _target.width;
            for (int x = box.x0; x < box.x1; ++x) row[x] &= up[x];
        }
    }
    _masks.push_back({box, buffer.data()});
    return true;
}

// --- primitives -------------------------------------------------------------------

void Renderer::drawBitmap(const BitmapData& source, const RenderState& state) {
    if (source.width() <= 0 || source.height() <= 0) return;
    Source s;
    s.pixels = source.data();
    s.width = source.width();
    s.height = source.height();
    s.wrap = Wrap::NONE;
    drawQuad(Rectangle{0, 0, double(source.width()), double(source.height())}, s, state);
}

void Renderer::drawFill(const Graphics::Fill& fill, const RenderState& state) {
    Source s;
    if (fill.bitmap) {
        if (fill.bitmap->width() <= 0 || fill.bitmap->height() <= 0) return;
        s.inverse = fill.matrix;
        if (!s.inverse.invert()) return;
        s.pixels = fill.bitmap->data();
        s.width = fill.bitmap->width();
        s.height = fill.bitmap->height();
        s.wrap = fill.repeat ? Wrap::REPEAT : Wrap::CLAMP;
    } else {
        uint32_t a = static_cast<uint32_t>(std::lround(fill.alpha * 255.0));
        if (a == 0) return;
        s.solid = (a << 24) | fill.color;
    }
    for (const Rectangle& r : fill.rects) drawQuad(r, s, state);
}

void Renderer::drawQuad(const Rectangle& local, const Source& source, const RenderState& state) {
    if (!_enlarging) {
        prepareTarget();
        _content = Content::DRAWN;
    }
    if (_masks.empty() || _masks.back().box.empty() || !(local.width > 0) || !(local.height > 0)) return;
    uint32_t a256 = static_cast<uint32_t>(std::lround(std::clamp(state.alpha, 0.0, 1.0) * 256.0));
    bool normal = isNormal(state.blend);
    if (a256 == 0 && normal) return;
    const Matrix& m = state.matrix;
    bool aligned = axisAligned(m) && axisAligned(source.inverse);
    auto run = [&](const auto& op) {
        if (aligned) drawAxisAligned(local, source, m, op);
        else drawGeneral(local, source, m, op);
    };
    if (normal && !state.colorTransform && _target.opaque) {
        if (a256 == 256) run(OpaqueCopyOp{});
        else run(OpaqueAlphaOp{a256});
    } else {
        run(GeneralOp{a256, state.colorTransform, state.blend, _target.opaque});
    }
}

template <class Op>
void Renderer::drawAxisAligned(const Rectangle& local, const Source& source, const Matrix& m, const Op& op) {
    if (m.a == 0.0 || m.d == 0.0) return;
    const MaskLayer& clip = _masks.back();
    PixelBox box = transformedBox(local, m).intersect(clip.box);
    if (box.empty()) return;
    int w = box.x1 - box.x0, h = box.y1 - box.y0;
    // Picture column for each target column, picture row for each target row.
    if (source.pixels) {
        _cols.resize(size_t(w));
        _rows.resize(size_t(h));
        bool repeat = source.wrap == Wrap::REPEAT;
        // The last local coordinates inside the rectangle.
        const double lastX = std::nextafter(local.x + local.width, local.x);
        const double lastY = std::nextafter(local.y + local.height, local.y);
        for (int i = 0; i < w; ++i) {
            double lx = (box.x0 + i + 0.5 - m.tx) / m.a;
            lx = std::clamp(lx, local.x, lastX);
            _cols[size_t(i)] = wrapIndex(floorToInt(source.inverse.a * lx + source.inverse.tx), source.width, repeat);
        }
        for (int j = 0; j < h; ++j) {
            double ly = (box.y0 + j + 0.5 - m.ty) / m.d;
            ly = std::clamp(ly, local.y, lastY);
            _rows[size_t(j)] = wrapIndex(floorToInt(source.inverse.d * ly + source.inverse.ty), source.height, repeat);
        }
    }
    const int* cols = source.pixels ? _cols.data() - box.x0 : nullptr;
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* dst = _target.pixels + size_t(y) * _target.stride;
        const uint8_t* cov = clip.coverage ? clip.coverage + size_t(y) * _target.width : nullptr;
        if (!source.pixels) {
            for (int x = box.x0; x < box.x1; ++x)
                if (!cov || cov[x]) op(dst[x], source.solid);
            continue;
        }
        const uint32_t* src = source.pixels + size_t(_rows[size_t(y - box.y0)]) * source.width;
        if (cov) {
            for (int x = box.x0; x < box.x1; ++x)
                if (cov[x]) op(dst[x], src[cols[x]]);
        } else {
            for (int x = box.x0; x < box.x1; ++x) op(dst[x], src[cols[x]]);
        }
    }
}

template <class Op>
void Renderer::drawGeneral(const Rectangle& local, const Source& source, const Matrix& m, const Op& op) {
    Matrix inv = m;
    if (!inv.invert()) return;
    const MaskLayer& clip = _masks.back();
    PixelBox box = transformedBox(local, m).intersect(clip.box);
    bool repeat = source.wrap == Wrap::REPEAT;
    for (int y = box.y0; y < box.y1; ++y) {
        uint32_t* dst = _target.pixels + size_t(y) * _target.stride;
        const uint8_t* cov = clip.coverage ? clip.coverage + size_t(y) * _target.width : nullptr;
        for (int x = box.x0; x < box.x1; ++x) {
            if (cov && !cov[x]) continue;
            Point p = inv.transformPoint({x + 0.5, y + 0.5});
            if (!(p.x >= local.x && p.x < local.x + local.width && p.y >= local.y && p.y < local.y + local.height))
                continue;
            if (!source.pixels) {
                op(dst[x], source.solid);
                continue;
            }
            Point q = source.inverse.transformPoint(p);
            int sx = wrapIndex(floorToInt(q.x), source.width, repeat);
            int sy = wrapIndex(floorToInt(q.y), source.height, repeat);
            op(dst[x], source.pixels[size_t(sy) * source.width + sx]);
        }
    }
}

// --- the enlarged path ---------------------------------------------------------------

namespace {

bool whole(double v) { return v == std::floor(v) && std::abs(v) < 1e7; }

bool unitMatrix(const Matrix& m) {
    return m.b == 0.0 && m.c == 0.0 && m.a != 0.0 && m.d != 0.0 && whole(m.a) && whole(m.d) && whole(m.tx) &&
           whole(m.ty);
}

}  // namespace

// While it lives, the renderer draws into the small picture of an enlarged subtree,
// with that subtree as the root and the picture as the clip, and enlarges nothing
// further; the outer target, root and masks come back when it ends.
class Renderer::SmallPicture {
public:
    SmallPicture(Renderer& renderer, RenderTarget small, const DisplayObject& root, const Matrix& rootMatrix)
        : _renderer(renderer), _target(renderer._target), _root(renderer._root), _rootMatrix(renderer._rootMatrix) {
        // The outer masks are swapped aside, not copied: both lists keep their storage.
        renderer._savedMasks.swap(renderer._masks);
        renderer._masks.clear();
        renderer._masks.push_back({PixelBox{0, 0, small.width, small.height}, nullptr});
        renderer._target = small;
        renderer._root = &root;
        renderer._rootMatrix = rootMatrix;
        renderer._enlarging = true;
    }
    ~SmallPicture() {
        _renderer._enlarging = false;
        _renderer._target = _target;
        _renderer._root = _root;
        _renderer._rootMatrix = _rootMatrix;
        _renderer._masks.swap(_renderer._savedMasks);
    }
    SmallPicture(const SmallPicture&) = delete;
    SmallPicture& operator=(const SmallPicture&) = delete;

private:
    Renderer& _renderer;
    const RenderTarget _target;
    const DisplayObject* const _root;
    const Matrix _rootMatrix;
};

bool Renderer::gridAligned(const DisplayObject& object, const Matrix& rel, const DisplayObject& top, int depth) const {
    if (depth > 64 || !unitMatrix(rel) || !object.alignedToUnits()) return false;
    // The top object's own mask is applied around the enlarged picture; masks below
    // it are drawn on the small grid, so they must hang below it too.
    if (object._mask && depth > 0) {
        const DisplayObject& mask = *object._mask;
        bool below = false;
        for (const DisplayObject* at = &mask; at && !below; at = at->_parent) below = at == &top;
        if (!below || !gridAligned(mask, mask.concatenatedMatrix(&top), top, depth + 1)) return false;
    }
    if (const auto* children = object.childList()) {
        for (const auto& child : *children) {
            if (!child->_visible || child->isMask()) continue;  // not drawn; masks count through their owner
            Matrix m = child->transformMatrix();
            m.concat(rel);
            if (!gridAligned(*child, m, top, depth + 1)) return false;
        }
    }
    return true;
}

bool Renderer::blocksUniform(const PixelBox& box, int blockWidth, int blockHeight, int originX, int originY) const {
    for (int y = box.y0; y < box.y1; ++y) {
        const uint32_t* row = _target.pixels + size_t(y) * _target.stride;
        int by = originY + floorDiv(y - originY, blockHeight) * blockHeight;  // first row of this block
        const uint32_t* first = _target.pixels + size_t(std::max(by, box.y0)) * _target.stride;
        for (int x = box.x0; x < box.x1; ++x) {
            int bx = std::max(originX + floorDiv(x - originX, blockWidth) * blockWidth, box.x0);
            if (row[x] != first[bx]) return false;
        }
    }
    return true;
}

bool Renderer::drawEnlarged(const DisplayObject& object, const Matrix& m, double alpha) {
    if (!unitMatrix(m) || m.a < 1.0 || m.d < 1.0 || (m.a < 2.0 && m.d < 2.0) || m.a > 4096 || m.d > 4096) return false;
    const MaskLayer clip = _masks.back();
    if (clip.box.empty()) return true;
    if (!gridAligned(object, Matrix{}, object, 0)) return false;
    int blockWidth = int(m.a), blockHeight = int(m.d), originX = int(m.tx), originY = int(m.ty);
    const PixelBox& box = clip.box;
    // Over a target still waiting for the stage colour, a subtree whose clip is the
    // whole target covers every pixel: it starts from that colour, and the fill is
    // never needed. Anywhere else the target must hold its real pixels first.
    const bool whole = _content == Content::FILL_PENDING && !clip.coverage && box.x0 == 0 && box.y0 == 0 &&
                       box.x1 == _target.width && box.y1 == _target.height;
    if (!whole) prepareTarget();
    // The small picture starts as the target seen at its grid: valid only where each
    // block of the target is one colour (the stage colour, typically).
    const bool uniform = _content == Content::FILL_PENDING || _content == Content::STAGE_COLOUR;
    if (!uniform && !blocksUniform(box, blockWidth, blockHeight, originX, originY)) return false;
    int smallX = floorDiv(box.x0 - originX, blockWidth), smallEndX = floorDiv(box.x1 - 1 - originX, blockWidth) + 1;
    int smallY = floorDiv(box.y0 - originY, blockHeight), smallEndY = floorDiv(box.y1 - 1 - originY, blockHeight) + 1;
    int smallWidth = smallEndX - smallX, smallHeight = smallEndY - smallY;
    const Placement placement{_target.pixels, _target.width, _target.height, _target.stride,
                              blockWidth,     blockHeight,   originX,        originY,
                              smallX,         smallY,        smallWidth,     smallHeight};
    _small.resize(size_t(smallWidth) * size_t(smallHeight));
    if (whole) {
        _content = Content::WHOLE_ENLARGED;
        std::fill(_small.begin(), _small.end(), _fillColor);
    } else {
        _content = Content::DRAWN;
        for (int Y = 0; Y < smallHeight; ++Y) {
            int y = std::clamp(originY + (smallY + Y) * blockHeight, box.y0, box.y1 - 1);
            for (int X = 0; X < smallWidth; ++X) {
                int x = std::clamp(originX + (smallX + X) * blockWidth, box.x0, box.x1 - 1);
                _small[size_t(Y) * smallWidth + X] = _target.pixels[size_t(y) * _target.stride + x];
            }
        }
    }

    {
        // Draw the subtree into the small picture with the object's own units as pixels.
        const Matrix toSmall{1, 0, 0, 1, double(-smallX), double(-smallY)};
        const RenderTarget picture{_small.data(), smallWidth, smallHeight, smallWidth, _target.opaque};
        SmallPicture drawing(*this, picture, object, toSmall);
        RenderState state{toSmall, alpha, BlendMode::NORMAL, nullptr};
        object.renderSelf(*this, state);
        if (const auto* children = object.childList())
            for (const auto& child : *children) drawObject(*child, toSmall, alpha, false);
    }
    ++_enlargedCount;

    // The whole target is written when someone is to see it (render or flush); any
    // other part at once.
    if (whole) _kept.hold(placement, _small);
    else enlargeInto(placement, box, clip.coverage, _small.data(), _cols);
    return true;
}

}  // namespace platform
