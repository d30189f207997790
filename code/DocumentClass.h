// The root object's class as the start-up makes it: a Main that joins its container
// before any of Main's construction runs, then sends itself "addedToStage" (the one
// such event Main hears; it starts Main's frame clock).
#pragma once

#include <memory>

#include "code/Main.h"
#include "platform/display/DisplayObjectContainer.h"

class DocumentClass : public Main {
public:
    static std::shared_ptr<DocumentClass> create(platform::DisplayObjectContainer& container);

protected:
    DocumentClass() = default;
};
