// Transform, bounds and mask bookkeeping of display objects; see DisplayObject.h.
#include "platform/display/DisplayObject.h"

#include <algorithm>
#include <cmath>

#include "platform/display/DisplayObjectContainer.h"
#include "platform/display/Stage.h"

namespace platform {

namespace {

constexpr double PI = 3.14159265358979323846;

// Cosine and sine of an angle in degrees, exact at multiples of 90 so that
// quarter turns keep whole-pixel placement.
void cosSin(double degrees, double& c, double& s) {
    // A whole quotient means the angle is an exact multiple of 90 degrees.
    double q = degrees / 90.0;
    if (q == std::floor(q)) {
        // The double fmod folds negative quarter counts into 0..3. For example, -90 gives q = -1,
        // then fmod(-1, 4) + 4 = 3, so c = 0 and s = -1.
        int k = static_cast<int>(std::fmod(std::fmod(q, 4.0) + 4.0, 4.0));
        static const double C[4] = {1, 0, -1, 0};
        static const double S[4] = {0, 1, 0, -1};
        c = C[k];
        s = S[k];
        return;
    }
    double r = degrees * PI / 180.0;
    c = std::cos(r);
    s = std::sin(r);
}

// The axis-aligned box around the image of r under m, taken from the extent's corners.
Rectangle transformBox(const Rectangle& r, const Matrix& m) {
    Extent e = transformedExtent(r, m);
    return {e.x0, e.y0, e.x1 - e.x0, e.y1 - e.y0};
}

// The smallest box that holds both a and b.
Rectangle unite(const Rectangle& a, const Rectangle& b) {
    double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    double x1 = std::max(a.x + a.width, b.x + b.width), y1 = std::max(a.y + a.height, b.y + b.height);
    return {x0, y0, x1 - x0, y1 - y0};
}

// The inverse, or for a singular matrix the stand-in Matrix::invert leaves.
Matrix inverse(Matrix m) {
    m.invert();
    return m;
}

}  // namespace

// Clears the mask's back-pointer so that the mask no longer reports isMask for an object that is
// gone.
DisplayObject::~DisplayObject() {
    if (_mask) _mask->_maskedBy = nullptr;
}

void DisplayObject::setRotation(double degrees) {
    // Non-finite angles are ignored and the old rotation is kept.
    if (!std::isfinite(degrees)) return;
    // fmod keeps the sign, so the two steps fold the angle into -180..180. For example, 270
    // becomes -90, -270 becomes 90 and 540 becomes 180.
    double r = std::fmod(degrees, 360.0);
    if (r > 180.0) r -= 360.0;
    if (r < -180.0) r += 360.0;
    _rotation = r;
}

void DisplayObject::setAlpha(double v) {
    // NaN becomes 0, which is invisible, before clamping.
    if (std::isnan(v)) v = 0.0;
    _alpha = std::clamp(v, 0.0, 1.0);
}

void DisplayObject::setMask(std::shared_ptr<DisplayObject> mask) {
    // An object cannot mask itself; passing it clears the mask instead.
    if (mask.get() == this) mask = nullptr;
    // The previous mask is released before the new one is taken.
    if (_mask) _mask->_maskedBy = nullptr;
    _mask = std::move(mask);
    if (_mask) {
        // A mask serves one object at a time.
        if (_mask->_maskedBy && _mask->_maskedBy != this) _mask->_maskedBy->_mask = nullptr;
        _mask->_maskedBy = this;
    }
}

const DisplayObject* DisplayObject::root() const {
    const DisplayObject* at = this;
    while (at->_parent) at = at->_parent;
    return at;
}

EventDispatcher* DisplayObject::eventParent() const { return _parent; }

// Scale, then rotation, packed into one matrix, with the translation last.
Matrix DisplayObject::transformMatrix() const {
    double c, s;
    cosSin(_rotation, c, s);
    return Matrix{_scaleX * c, _scaleX * s, -_scaleY * s, _scaleY * c, _x, _y};
}

Matrix DisplayObject::concatenatedMatrix(const DisplayObject* space) const {
    Matrix m;
    // Composes the local matrices from this object upward, stopping before space. If space is not
    // an ancestor, the walk goes all the way to the top.
    for (const DisplayObject* at = this; at && at != space; at = at->_parent) m.concat(at->transformMatrix());
    return m;
}

// Recursive. Each child is measured through its own matrix followed by toSpace, and children that
// show nothing are skipped. The result is none only when nothing in the subtree shows.
std::optional<Rectangle> DisplayObject::contentBounds(const Matrix& toSpace) const {
    std::optional<Rectangle> box;
    if (auto self = selfBounds()) box = transformBox(*self, toSpace);
    if (const auto* children = childList()) {
        for (const auto& child : *children) {
            Matrix m = child->transformMatrix();
            m.concat(toSpace);
            if (auto b = child->contentBounds(m)) box = box ? unite(*box, *b) : *b;
        }
    }
    return box;
}

Rectangle DisplayObject::getBounds(const DisplayObject* targetSpace) const {
    // This object's coordinates to targetSpace's: up to the root, then down.
    Matrix m = concatenatedMatrix(nullptr);
    if (targetSpace) m.concat(inverse(targetSpace->concatenatedMatrix(nullptr)));
    if (auto box = contentBounds(m)) return *box;
    // When nothing shows, the result is a zero-size box at this object's origin, mapped into the
    // target space.
    Point o = m.transformPoint({0, 0});
    return {o.x, o.y, 0, 0};
}

double DisplayObject::width() const {
    // Measured in the parent's coordinates, so scale and rotation both count.
    auto box = contentBounds(transformMatrix());
    return box ? box->width : 0.0;
}

double DisplayObject::height() const {
    auto box = contentBounds(transformMatrix());
    return box ? box->height : 0.0;
}

void DisplayObject::setWidth(double v) {
    // Empty local bounds or a non-finite target width leave the scale alone. A zero current width
    // would divide by zero, so it is skipped too.
    auto local = contentBounds(Matrix{});
    if (!local || local->width == 0.0 || !std::isfinite(v)) return;
    double current = width();
    if (current == 0.0) return;
    // Proportional rescaling. For example, width 50 at scaleX 1 with v = 100 gives scaleX 2.
    _scaleX = _scaleX * v / current;
}

void DisplayObject::setHeight(double v) {
    auto local = contentBounds(Matrix{});
    if (!local || local->height == 0.0 || !std::isfinite(v)) return;
    double current = height();
    if (current == 0.0) return;
    _scaleY = _scaleY * v / current;
}

Point DisplayObject::localToGlobal(Point p) const { return concatenatedMatrix(nullptr).transformPoint(p); }

// Goes through the inverse of the full chain up to the top.
Point DisplayObject::globalToLocal(Point p) const { return inverse(concatenatedMatrix(nullptr)).transformPoint(p); }

void DisplayObject::setStageRecursive(Stage* stage) {
    // Sets the stage on the whole subtree, without any notices.
    _stage = stage;
    if (const auto* children = childList())
        for (const auto& child : *children) child->setStageRecursive(stage);
}

// The base shows nothing of its own.
void DisplayObject::renderSelf(Renderer&, const RenderState&) const {}
void DisplayObject::coverSelf(CoverageBuilder&, const Matrix&) const {}

}  // namespace platform
