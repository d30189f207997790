// The scripted pad of the end-to-end tests; see ScriptedPad.h.
#include "platform/ScriptedPad.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

#include "platform/Log.h"
#include "platform/Native.h"

namespace platform {

// Returns nullptr both when the variable is unset or empty and when no virtual pad could be
// attached. Either way, there is no scripted pad.
std::unique_ptr<ScriptedPad> ScriptedPad::fromEnvironment() {
    const char* path = std::getenv(ENVIRONMENT_VARIABLE);
    if (!path || !*path) return nullptr;
    int32_t device = native().pad_attach_virtual(NAME, 6, 15);
    if (device < 0) {
        QX_TRACE(std::string("Scripted pad: could not attach a virtual pad: ") + native().error());
        return nullptr;
    }
    QX_TRACE(std::string("Scripted pad: commands from ") + path);
    return std::make_unique<ScriptedPad>(device, path);
}

// A command is exactly three tokens, read in the classic locale, so "." is always the decimal
// point. "axis 1 -0.5" is accepted, "button 3 1" presses button 3, and "button 3 0.5" or a fourth
// token is rejected.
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

void ScriptedPad::applyNext() {
    // Reopened on each call and resumed at _offset, so the file may still be growing while the
    // game runs.
    std::ifstream in(_path, std::ios::binary);
    if (!in) return;  // not written yet
    in.seekg(_offset);
    std::string line;
    while (std::getline(in, line)) {
        // A last line without its newline leaves _offset unchanged, so it is read again whole on a
        // later frame.
        if (in.eof()) return;  // no newline yet: the writer is not done with it
        // The +1 counts the newline. The "\r" is stripped afterwards, so lines ending in CRLF
        // still advance the offset by their full length.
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
            native().pad_set_virtual_button(_device, c->number, c->value != 0);
        } else {
            native().pad_set_virtual_axis(_device, c->number, c->value);
        }
        // Blank, comment-only and rejected lines are consumed in the same call. Only an applied
        // command ends the call.
        return;  // one change a frame: the pad reports its state once a frame
    }
}

}  // namespace platform
