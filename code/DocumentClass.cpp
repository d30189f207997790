// The root object as the start-up makes it; see DocumentClass.h.
#include "code/DocumentClass.h"

#include "platform/Event.h"

std::shared_ptr<DocumentClass> DocumentClass::create(platform::DisplayObjectContainer& container) {
    std::shared_ptr<DocumentClass> root(new DocumentClass());
    container.addChild(root);
    root->construct();
    root->dispatchEvent(platform::Event(platform::Event::ADDED_TO_STAGE, false, false));
    return root;
}
