// One entry of a menu: its label (a slice of the shared labels sprite, used only as
// an image), whether it is selected, and what confirming it does.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "lumora/Lumora.h"

namespace menu {

class MenuItem {
public:
    static constexpr const char* LABELS = "assets/ui/labels.aseprite";

    // The label names a slice of the labels sprite; one that names none shows the
    // sprite's whole first frame. The first item ever made reads the labels file
    // (throws when it is missing or cannot be read).
    MenuItem(const std::string& label, std::function<void()> action);

    // The label: a copy of the labels sprite cut to the slice named like the label.
    std::shared_ptr<lumora::Lumora> sprite;
    bool selected = false;
    std::function<void()> action;

    // The labels sprite, read by the first item ever made and kept for the run.
    static std::shared_ptr<lumora::Lumora> lib;
    // lib, read first when it is not yet (throws as the constructor does).
    static const std::shared_ptr<lumora::Lumora>& labels();
};

}  // namespace menu
