// Which kind of device an input came from: the root and each screen keep one.
#pragma once

enum class InputMode { KEYBOARD = 0, GAMEPAD = 1 };
