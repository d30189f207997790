// Child lists and the stage notices; see DisplayObjectContainer.h.
#include "platform/display/DisplayObjectContainer.h"

#include <algorithm>
#include <stdexcept>

#include "platform/display/Stage.h"

namespace platform {

// The subtree in dispatch order (parents before children), held by strong
// references so that listeners may rearrange the tree while the notices go out.
void DisplayObjectContainer::collectSubtree(const std::shared_ptr<DisplayObject>& object,
                                            std::vector<std::shared_ptr<DisplayObject>>& out) {
    out.push_back(object);
    if (const auto* list = object->childList())
        for (const auto& child : *list) collectSubtree(child, out);
}

// Children are detached without notices; their parent pointers would otherwise dangle. Children
// still owned elsewhere live on.
DisplayObjectContainer::~DisplayObjectContainer() {
    for (auto& child : _children) {
        child->_parent = nullptr;
        child->setStageRecursive(nullptr);
    }
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChild(std::shared_ptr<DisplayObject> child) {
    // Moving an existing child to the top means index numChildren - 1, because setChildIndex
    // rejects numChildren. For example, with 3 children, a child at index 0 moves to index 2.
    int index = numChildren();
    if (child && child->_parent == this) --index;
    return addChildAt(std::move(child), index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::addChildAt(std::shared_ptr<DisplayObject> child, int index) {
    if (!child) throw std::invalid_argument("Parameter child must be non-null.");
    // Walks from this container up through its ancestors. Finding the child among them would make
    // a cycle.
    for (const DisplayObject* at = this; at; at = at->_parent)
        if (at == child.get())
            throw std::invalid_argument("An object cannot be added as a child of itself or one of its children.");
    // An existing child is only reordered, and no notices are sent.
    if (child->_parent == this) {
        setChildIndex(child, index);
        return child;
    }
    // Checked before any removal, against the current count.
    if (index < 0 || index > numChildren()) throw std::out_of_range("The supplied index is out of bounds.");
    if (child->_parent) child->_parent->removeChild(child.get());
    // Listeners of the old parent's notices may have placed the child elsewhere.
    if (child->_parent) child->_parent->removeChild(child.get());
    // Listeners may have removed children of this container, so the index is clamped to the
    // current count.
    index = std::min(index, numChildren());
    _children.insert(_children.begin() + index, child);
    child->_parent = this;
    // The stage is read after the moves, which may have run listeners.
    Stage* stage = this->stage();
    // The whole subtree gets its stage before any notice, so listeners already see stage().
    child->setStageRecursive(stage);
    child->dispatchEvent(Event(Event::ADDED, true));
    if (stage) {
        std::vector<std::shared_ptr<DisplayObject>> joined;
        // Snapshot taken first. Each object is checked again before its notice because earlier
        // listeners may have taken it off the stage.
        collectSubtree(child, joined);
        for (const auto& o : joined)
            if (o->stage()) o->dispatchEvent(Event(Event::ADDED_TO_STAGE));
    }
    return child;
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const std::shared_ptr<DisplayObject>& child) {
    return removeChild(child.get());
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChild(const DisplayObject* child) {
    int index = getChildIndex(child);
    if (index < 0) throw std::invalid_argument("The supplied DisplayObject must be a child of the caller.");
    return removeChildAt(index);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::removeChildAt(int index) {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("The supplied index is out of bounds.");
    // The copy keeps the child alive while notices run, even if listeners drop every other
    // reference.
    std::shared_ptr<DisplayObject> child = _children[size_t(index)];
    // Notices go out while the child is still attached and on the stage.
    child->dispatchEvent(Event(Event::REMOVED, true));
    if (child->stage()) {
        std::vector<std::shared_ptr<DisplayObject>> leaving;
        collectSubtree(child, leaving);
        for (const auto& o : leaving)
            if (o->stage()) o->dispatchEvent(Event(Event::REMOVED_FROM_STAGE));
    }
    // The notices may have moved the child already.
    auto it = std::find(_children.begin(), _children.end(), child);
    // A child that listeners moved elsewhere is left where it is; it is returned either way.
    if (it != _children.end()) {
        _children.erase(it);
        child->_parent = nullptr;
        child->setStageRecursive(nullptr);
    }
    return child;
}

void DisplayObjectContainer::removeChildren() {
    while (!_children.empty()) removeChildAt(numChildren() - 1);
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildAt(int index) const {
    if (index < 0 || index >= numChildren()) throw std::out_of_range("The supplied index is out of bounds.");
    return _children[size_t(index)];
}

std::shared_ptr<DisplayObject> DisplayObjectContainer::getChildByName(const std::string& name) const {
    // Linear scan; returns the first match in index order.
    for (const auto& c : _children)
        if (c->name() == name) return c;
    return nullptr;
}

int DisplayObjectContainer::getChildIndex(const DisplayObject* child) const {
    for (size_t i = 0; i < _children.size(); ++i)
        if (_children[i].get() == child) return static_cast<int>(i);
    return -1;
}

void DisplayObjectContainer::setChildIndex(const std::shared_ptr<DisplayObject>& child, int index) {
    int from = getChildIndex(child.get());
    if (from < 0) throw std::invalid_argument("The supplied DisplayObject must be a child of the caller.");
    // Unlike addChildAt, index numChildren is rejected here, because the child already counts in
    // the size.
    if (index < 0 || index >= numChildren()) throw std::out_of_range("The supplied index is out of bounds.");
    // child may refer to the element being erased, so a copy keeps both the object and the
    // reference valid.
    std::shared_ptr<DisplayObject> keep = child;
    _children.erase(_children.begin() + from);
    _children.insert(_children.begin() + index, keep);
}

bool DisplayObjectContainer::contains(const DisplayObject* object) const {
    // Walks upward from object, so object == this also counts as contained.
    for (const DisplayObject* at = object; at; at = at->parent())
        if (at == this) return true;
    return false;
}

}  // namespace platform
