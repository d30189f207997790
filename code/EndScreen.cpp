// The end screens' shared part; see EndScreen.h.
#include "code/EndScreen.h"

#include "code/Main.h"
#include "code/RequiredAsset.h"
#include "platform/app/Keyboard.h"

EndScreen::EndScreen(const std::string& picture, double fadeTime, NextScreen next)
    : TIME(fadeTime), _next(std::move(next)) {
    // From the asset cache: every died screen shows the same picture object.
    bmp = std::make_shared<platform::Bitmap>(requireBitmapData(picture));
    addChild(bmp);
    bmp->setAlpha(0);
}

void EndScreen::update(double dt) {
    if (!(t < TIME)) return;
    bmp->setAlpha((t / TIME) * (t / TIME));
    t += dt;
    if (t >= TIME) {
        bmp->setAlpha(1.0);
        t = TIME;
    }
}

void EndScreen::keyDown(int32_t keyCode, int32_t) {
    using platform::Keyboard;
    if (keyCode == Keyboard::ENTER || keyCode == Keyboard::SPACE || keyCode == Keyboard::E) leave();
}

void EndScreen::gamepadButtonDown(int32_t) { leave(); }

void EndScreen::leave() { Main::instance()->setState(_next()); }
