// A menu entry; see MenuItem.h.
#include "code/menu/MenuItem.h"

#include "code/SpriteAsset.h"

namespace menu {

std::shared_ptr<lumora::Lumora> MenuItem::lib;

MenuItem::MenuItem(const std::string& label, std::function<void()> action) : action(std::move(action)) {
    sprite = labels()->spawn(label, std::nullopt, std::nullopt, false);
}

const std::shared_ptr<lumora::Lumora>& MenuItem::labels() {
    // The first call reads the file, and lib keeps it for the run, so later items spawn from the
    // same sprite without reading it again.
    if (!lib) lib = requireSprite(LABELS, false);
    return lib;
}

}  // namespace menu
