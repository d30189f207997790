// A test hook for playing the real game with a gamepad where there is none (under
// Xvfb, in CI): when the environment variable QX_PAD_COMMANDS names a file, the
// application attaches one virtual pad through the native module and, each frame,
// applies the next command of that file, so its input takes the same path as a
// real pad's (the module's events, Gamepad, the game's handlers). Off otherwise.
//
// The file may grow while the game runs (a test appends to it), or be written before
// the game starts. Every frame the pad looks again whether it is heard (its connection
// has reached Gamepad and something listens to it) and, only then, whether the file
// exists yet and holds a new complete line: a frame in which it is not heard applies
// nothing, so the first command is not lost to a pad that nobody hears yet, and the
// commands wait again while nothing listens. One command a frame, because the pad
// reports its state once a frame:
//     button 0 1      button number, 1 down / 0 up
//     axis 1 -1       axis number, value in [-1, 1]
// '#' starts a comment. A blank line, a comment line and a line that is no command
// (reported in a diagnostic line) take no frame, so annotating a script does not
// change its timing; to let a frame pass, repeat a command (a button or an axis set
// again to what it is changes nothing).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class ScriptedPad {
public:
    static constexpr const char* ENVIRONMENT_VARIABLE = "QX_PAD_COMMANDS";
    static constexpr const char* NAME = "Scripted pad";

    // The pad the environment asks for, attached; none when the variable is unset or
    // empty, or the module cannot attach a pad (then a diagnostic line says why).
    static std::unique_ptr<ScriptedPad> fromEnvironment();

    // pad: the id the module gave the virtual pad, the one its events carry.
    ScriptedPad(int32_t pad, std::string path) : _pad(pad), _path(std::move(path)) {}
    ~ScriptedPad();
    ScriptedPad(const ScriptedPad&) = delete;
    ScriptedPad& operator=(const ScriptedPad&) = delete;

    // Called every frame: when the pad is heard, applies the next complete command that
    // was not applied yet, if any; otherwise nothing.
    void applyNext();

    // One parsed command line; none for a line that is no command.
    struct Command {
        bool button = false;  // false: axis
        int32_t number = 0;
        double value = 0;     // button: 1 down, 0 up
    };
    static std::optional<Command> parse(const std::string& line);

private:
    // The pad's connection has reached Gamepad and a handler listens to its input.
    bool heard() const;
    // The line from the file's byte _offset up to the next newline; false while the
    // file holds no complete line there.
    bool readLine(std::string& line) const;

    int32_t _pad;
    std::string _path;
    // The file, open once it exists: a read a frame finds what was appended without
    // looking the path up again (the frame-loop benchmark walks with this pad).
    int _fd = -1;
    // Bytes of the file already read.
    long long _offset = 0;
};

}  // namespace platform
