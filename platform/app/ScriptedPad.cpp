// The scripted pad of the end-to-end tests; see ScriptedPad.h.
#include "platform/app/ScriptedPad.h"

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <sstream>

#include "platform/Log.h"
#include "platform/Native.h"
#include "platform/app/Gamepad.h"

namespace platform {

std::unique_ptr<ScriptedPad> ScriptedPad::fromEnvironment() {
    const char* path = std::getenv(ENVIRONMENT_VARIABLE);
    if (!path || !*path) return nullptr;
    int32_t pad = native().pad_attach_virtual(NAME, 6, 15);
    if (pad < 0) {
        QX_TRACE(std::string("Scripted pad: could not attach a virtual pad: ") + native().error());
        return nullptr;
    }
    QX_TRACE(std::string("Scripted pad: commands from ") + path);
    return std::make_unique<ScriptedPad>(pad, path);
}

std::optional<ScriptedPad::Command> ScriptedPad::parse(const std::string& line) {
    std::istringstream in(line);
    in.imbue(std::locale::classic());
    std::string kind;
    Command c;
    if (!(in >> kind >> c.number >> c.value)) return std::nullopt;
    std::string rest;
    if (in >> rest) return std::nullopt;
    if (c.number < 0 || !std::isfinite(c.value)) return std::nullopt;
    if (kind == "button") {
        if (c.value != 0 && c.value != 1) return std::nullopt;
        c.button = true;
    } else if (kind == "axis") {
        if (c.value < -1 || c.value > 1) return std::nullopt;
    } else {
        return std::nullopt;
    }
    return c;
}

ScriptedPad::~ScriptedPad() {
    if (_fd >= 0) ::close(_fd);
}

bool ScriptedPad::readLine(std::string& line) const {
    line.clear();
    char buffer[256];
    for (long long at = _offset;;) {
        const ssize_t n = ::pread(_fd, buffer, sizeof buffer, at);
        if (n <= 0) return false;  // no newline yet: the writer is not done with it
        if (const void* end = std::memchr(buffer, '\n', size_t(n))) {
            line.append(buffer, size_t(static_cast<const char*>(end) - buffer));
            return true;
        }
        line.append(buffer, size_t(n));
        at += n;
    }
}

bool ScriptedPad::heard() const {
    const auto& pads = Gamepad::devices();
    auto it = pads.find(_pad);
    if (it == pads.end()) return false;
    const Gamepad& pad = *it->second;
    return !pad.onButtonDown.empty() || !pad.onButtonUp.empty() || !pad.onAxisMove.empty();
}

void ScriptedPad::applyNext() {
    // Until then a change would be lost: SDL reports none for a controller it has not
    // opened yet, and a pad event that reaches no handler is gone.
    if (!heard()) return;
    if (_fd < 0) {
        _fd = ::open(_path.c_str(), O_RDONLY | O_CLOEXEC);
        if (_fd < 0) return;  // not written yet
    }
    std::string line;
    while (readLine(line)) {
        _offset += (long long)line.size() + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = line.substr(0, line.find('#'));
        if (line.find_first_not_of(" \t") == std::string::npos) continue;
        auto c = parse(line);
        if (!c) {
            QX_TRACE("Scripted pad: not a command: " + line);
            continue;
        }
        if (c->button) {
            native().pad_set_virtual_button(_pad, c->number, c->value != 0);
        } else {
            native().pad_set_virtual_axis(_pad, c->number, c->value);
        }
        return;  // one change a frame: the pad reports its state once a frame
    }
}

}  // namespace platform
