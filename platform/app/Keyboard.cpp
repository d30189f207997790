// The keyboard's state now; see Keyboard.h.
#include "platform/app/Keyboard.h"

#include "platform/Native.h"

namespace platform {

bool Keyboard::down(int32_t keyCode) { return native().key_down(keyCode) != 0; }

}  // namespace platform
