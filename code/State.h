// The base of every screen: a display container that Main shows while the screen is
// current. It keeps the screen's own record of input (held keys and buttons, stick
// positions, the last device heard from; caught up with the platform when the screen
// comes back), the movement getters the play screen steers by, and the sounds the
// screen started, so that they pause when the screen is left and resume, from where
// they were, when it comes back.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "code/InputMode.h"
#include "code/Lifetime.h"
#include "platform/Event.h"
#include "platform/Geom.h"
#include "platform/display/Sprite.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundTransform.h"

// A channel that pauseSounds held, where it was and how loud.
struct PauseRecord {
    double position = 0;  // ms
    platform::SoundTransform transform;
    std::shared_ptr<platform::SoundChannel> channel;
};

class State : public platform::Sprite {
public:
    // A stick value whose magnitude is below this counts as 0 (exactly 0.25 passes).
    static constexpr double GAMEPAD_THRESHOLD = 0.25;

    State();
    State(const State&) = delete;
    State& operator=(const State&) = delete;

    // x: left stick x; y: left stick y negated (away from the player is positive, like W).
    platform::Point gamepadMovement;
    // x: right stick x; y unused.
    platform::Point gamepadDirection;
    // Last recorded state of each key (absent: not held).
    std::map<int32_t, bool> inputKeys;
    InputMode inputMode = InputMode::KEYBOARD;
    std::map<int32_t, bool> gamepadButtons;
    // Channels this screen started that have neither completed nor been stopped, per asset.
    std::map<std::string, std::vector<std::shared_ptr<platform::SoundChannel>>> playingSounds;
    // What pauseSounds remembered; none when nothing waits to be resumed.
    std::optional<std::map<std::string, std::vector<PauseRecord>>> pausedSounds;

    virtual void keyDown(int32_t keyCode, int32_t modifier);
    virtual void keyUp(int32_t keyCode, int32_t modifier);
    virtual void gamepadButtonDown(int32_t button);
    virtual void gamepadButtonUp(int32_t button);
    // dt in seconds since the previous frame.
    virtual void update(double dt);
    virtual void render();

    // Every stick event of every pad; applies the threshold.
    void gamepadAxis(int32_t axis, double value);
    // Called by Main::setState on the screen it shows. A screen that comes back heard
    // nothing while it was away, so it asks the platform: a key or button it holds that
    // is up now is up in its record (a key still held stays held, one pressed while it
    // was away is not taken as held), and the sticks read where they are now. The
    // first time a screen is shown nothing changes.
    void catchUpInput();

    // -1, 0 or 1 from the held keys: D - A, W - S, right arrow - left arrow.
    double keyMovementX() const;
    double keyMovementY() const;
    double keyDirectionX() const;
    // The keyboard getter in KEYBOARD mode, the stored stick value in GAMEPAD mode.
    double inputMovementX() const;
    double inputMovementY() const;
    double inputDirectionX() const;

    // Starts the asset's sound (startTime ms, loops as Sound::play counts them, volume
    // and pan) and records the channel until it completes or is stopped. None, and
    // nothing recorded, when the asset is missing, 32 channels already play or the
    // screen is paused: a screen that is not shown starts no sound (the play screen
    // left for the died screen by a ghost in the middle of its update).
    std::shared_ptr<platform::SoundChannel> playSound(const std::string& name,
                                                      std::optional<double> startTime = std::nullopt,
                                                      std::optional<int> loops = std::nullopt,
                                                      std::optional<platform::SoundTransform> transform = std::nullopt);
    // Stops the channel for good if this screen recorded it, playing or paused (it then
    // does not resume), and drops a completion of it that waits for the resume; a
    // channel it does not know (it completed, or was stopped) is left alone.
    void stopSound(const std::shared_ptr<platform::SoundChannel>& channel);
    // Called by Main::setState only. pauseSounds holds the channels that still play
    // where they are (a recorded channel that was stopped directly, not through
    // stopSound, stays silent), and with them their fades and the screen's own tweens;
    // a second pause keeps what the first held. resumeSounds lets the very same
    // channels play on from there, loops and all, and the tweens go on where they were.
    //
    // A channel whose last play ended just before the pause (the audio device mixes on
    // its own thread) completes while the screen is paused: the screen hears that
    // first and holds the completion from everyone else (the ghost's next voice, a
    // spawn point's silence), and resumeSounds hands it on, as if it came then.
    void pauseSounds();
    void resumeSounds();
    // Between pauseSounds and resumeSounds.
    bool soundsPaused() const { return pausedSounds.has_value(); }

protected:
    // The last recorded state of a key or a gamepad button: true after its down, false
    // after its up or when never seen.
    bool keyHeld(int32_t keyCode) const;
    bool buttonHeld(int32_t button) const;

    // f wrapped to run only while this screen lives, for every callback a screen hands
    // to something that may outlive it (a channel's completion, an animation's end);
    // f may capture this. Usable in constructors.
    template <typename F>
    auto whileAlive(F f) const {
        return _lifetime.guard(std::move(f));
    }

private:
    void soundCompleted(const std::string& name, const std::shared_ptr<platform::SoundChannel>& channel,
                        platform::Event& event);

    // Channels whose completion came while the screen was paused, in the order they
    // came; resumeSounds delivers them again.
    std::vector<std::shared_ptr<platform::SoundChannel>> _heldCompletions;
    // Main has shown this screen before.
    bool _shownBefore = false;
    Lifetime _lifetime;
};
