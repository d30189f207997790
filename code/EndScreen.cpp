// The end screens' shared part; see EndScreen.h.
#include "EndScreen.h"

#include "Main.h"
#include "RequiredAsset.h"
#include "platform/Keyboard.h"

EndScreen::EndScreen(const std::string& picture, NextScreen next) : _next(std::move(next)) {
    bmp = std::make_shared<platform::Bitmap>(requireBitmapData(picture));
    addChild(bmp);
}

void EndScreen::keyDown(int32_t keyCode, int32_t) {
    using platform::Keyboard;
    if (keyCode == Keyboard::ENTER || keyCode == Keyboard::SPACE || keyCode == Keyboard::E) leave();
}

void EndScreen::gamepadButtonDown(int32_t) { leave(); }

void EndScreen::leave() {
    if (auto* root = Main::instance()) root->setState(_next());
}
