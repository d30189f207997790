// A menu entry; see MenuItem.h.
#include "code/menu/MenuItem.h"

#include "code/RequiredAsset.h"

namespace menu {

std::shared_ptr<lumora::Lumora> MenuItem::lib;

MenuItem::MenuItem(const std::string& label, std::function<void()> action) : action(std::move(action)) {
    if (!lib) {
        auto bytes = requireBytes(LABELS);
        lib = readAsset(LABELS, [&] { return lumora::Lumora::fromBytes(*bytes, false); });
    }
    sprite = lib->spawn(label, std::nullopt, std::nullopt, false);
}

}  // namespace menu
