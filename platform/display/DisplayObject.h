// platform/display: the display list (DisplayObject, DisplayObjectContainer, Stage,
// Sprite, Shape, Bitmap), the pictures and drawings it shows (BitmapData, Graphics,
// Blend) and the compositor that draws it into a frame (Renderer, KeptFrame, Enlarge).
// It needs only the top of platform/ (events, geometry).
//
// The base of everything on the display list: position, scale, rotation, alpha,
// visibility and mask, the parent it hangs from and the stage it is on. Display
// objects are shared (std::shared_ptr, make them with std::make_shared); a parent
// owns its children, a child only observes its parent.
//
// The local transform is scale, then rotation, then translation by (x, y).
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Event.h"
#include "platform/Geom.h"

namespace platform {

class DisplayObjectContainer;
class Stage;
class Renderer;
struct RenderState;
class CoverageBuilder;

class DisplayObject : public EventDispatcher {
public:
    DisplayObject() = default;
    ~DisplayObject() override;

    double x() const { return _x; }
    double y() const { return _y; }
    void setX(double v) { _x = v; }
    void setY(double v) { _y = v; }
    double scaleX() const { return _scaleX; }
    double scaleY() const { return _scaleY; }
    void setScaleX(double v) { _scaleX = v; }
    void setScaleY(double v) { _scaleY = v; }
    // Degrees, clockwise on screen (y points down); kept in -180..180.
    double rotation() const { return _rotation; }
    void setRotation(double degrees);
    // 0 (invisible) to 1 (opaque), clamped; multiplied down the tree when drawn.
    double alpha() const { return _alpha; }
    void setAlpha(double v);
    bool visible() const { return _visible; }
    void setVisible(bool v) { _visible = v; }
    const std::string& name() const { return _name; }
    void setName(std::string v) { _name = std::move(v); }

    // The object whose filled area clips this one; may be none. An object that masks
    // another is not drawn itself; it may sit anywhere on the display list (usually
    // beside the masked object) and is placed by its own transform.
    const std::shared_ptr<DisplayObject>& mask() const { return _mask; }
    void setMask(std::shared_ptr<DisplayObject> mask);
    // True while this object is another one's mask.
    bool isMask() const { return _maskedBy != nullptr; }

    DisplayObjectContainer* parent() const { return _parent; }
    // The stage this object is on, or none.
    Stage* stage() const { return _stage; }
    // The topmost ancestor (this object when it has no parent).
    const DisplayObject* root() const;

    // Size of the bounds in the parent's coordinates. Setting one scales the object so
    // that its bounds get that size; nothing happens while the bounds are empty.
    double width() const;
    double height() const;
    void setWidth(double v);
    void setHeight(double v);

    // Matrix from this object's coordinates to its parent's.
    Matrix transformMatrix() const;
    // Matrix from this object's coordinates to those of `space` (an ancestor, or none
    // for the topmost ancestor's parent space, which is the stage's on the stage).
    Matrix concatenatedMatrix(const DisplayObject* space = nullptr) const;

    // The box around what this object and its children show, in the coordinates of
    // targetSpace (none: this object's own). Empty children do not count; an object
    // showing nothing has the box (0, 0, 0, 0) at its origin.
    Rectangle getBounds(const DisplayObject* targetSpace) const;
    Rectangle getBounds() const { return getBounds(this); }
    Point localToGlobal(Point p) const;
    Point globalToLocal(Point p) const;

    // Shared pointer to this object; it must be owned by one.
    std::shared_ptr<DisplayObject> sharedDisplayObject() {
        return std::static_pointer_cast<DisplayObject>(shared_from_this());
    }

protected:
    friend class DisplayObjectContainer;
    friend class Stage;
    friend class Renderer;

    EventDispatcher* eventParent() const override;

    // Draws what this object itself shows (not its children), in target coordinates
    // given by state. The base shows nothing.
    virtual void renderSelf(Renderer& renderer, const RenderState& state) const;
    // Adds the area this object itself fills to a mask's coverage.
    virtual void coverSelf(CoverageBuilder& coverage, const Matrix& toTarget) const;
    // The box around what this object itself shows in its own coordinates; none when
    // it shows nothing.
    virtual std::optional<Rectangle> selfBounds() const { return std::nullopt; }
    // True when everything this object itself shows has its edges on whole units of
    // its own coordinates, so that drawing it on a coarser whole-number grid and
    // enlarging gives the same pixels. Objects that draw other shapes say false.
    virtual bool alignedToUnits() const { return true; }
    // The children, for containers; none for leaves.
    virtual const std::vector<std::shared_ptr<DisplayObject>>* childList() const { return nullptr; }

private:
    void setStageRecursive(Stage* stage);
    std::optional<Rectangle> contentBounds(const Matrix& toSpace) const;

    double _x = 0.0, _y = 0.0;
    double _scaleX = 1.0, _scaleY = 1.0;
    double _rotation = 0.0;
    double _alpha = 1.0;
    bool _visible = true;
    std::string _name;
    std::shared_ptr<DisplayObject> _mask;
    DisplayObject* _maskedBy = nullptr;
    DisplayObjectContainer* _parent = nullptr;
    Stage* _stage = nullptr;
};

}  // namespace platform
