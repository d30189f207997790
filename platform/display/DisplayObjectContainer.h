// A display object with children, drawn in index order (index 0 at the bottom).
// Children joining a container that is on the stage receive "addedToStage", each
// object of the joining subtree, parents before children; leaving the stage sends
// "removedFromStage" the same way, while the objects are still on it. "added" and
// "removed" (bubbling) go to the child that joins or leaves.
#pragma once

#include <memory>
#include <vector>

#include "platform/display/DisplayObject.h"

namespace platform {

class DisplayObjectContainer : public DisplayObject {
public:
    DisplayObjectContainer() = default;
    ~DisplayObjectContainer() override;

    // Adds on top (or at index 0..numChildren). A child that has a parent leaves it
    // first; re-adding a child of this container moves it. Throws std::invalid_argument
    // for a null child, this container or one of its ancestors, and std::out_of_range
    // for a bad index. Returns the child.
    std::shared_ptr<DisplayObject> addChild(std::shared_ptr<DisplayObject> child);
    std::shared_ptr<DisplayObject> addChildAt(std::shared_ptr<DisplayObject> child, int index);
    // Throws std::invalid_argument when child is not a child of this container.
    std::shared_ptr<DisplayObject> removeChild(const std::shared_ptr<DisplayObject>& child);
    std::shared_ptr<DisplayObject> removeChild(const DisplayObject* child);
    // Throws std::out_of_range for a bad index.
    std::shared_ptr<DisplayObject> removeChildAt(int index);
    void removeChildren();

    std::shared_ptr<DisplayObject> getChildAt(int index) const;
    // The first child with that name, or none.
    std::shared_ptr<DisplayObject> getChildByName(const std::string& name) const;
    // -1 when not a child (throws nothing).
    int getChildIndex(const DisplayObject* child) const;
    int getChildIndex(const std::shared_ptr<DisplayObject>& child) const { return getChildIndex(child.get()); }
    // Moves an existing child to index; throws like addChildAt.
    void setChildIndex(const std::shared_ptr<DisplayObject>& child, int index);
    int numChildren() const { return static_cast<int>(_children.size()); }
    // True for this container itself and every object below it.
    bool contains(const DisplayObject* object) const;
    bool contains(const std::shared_ptr<DisplayObject>& object) const { return contains(object.get()); }

protected:
    const std::vector<std::shared_ptr<DisplayObject>>* childList() const override { return &_children; }

private:
    static void collectSubtree(const std::shared_ptr<DisplayObject>& object,
                               std::vector<std::shared_ptr<DisplayObject>>& out);

    std::vector<std::shared_ptr<DisplayObject>> _children;
};

}  // namespace platform
