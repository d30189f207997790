// The shell in the running game without a machine (tests/support/RunningGame.h): the
// fake native table, decoding nothing, a fresh clock for each test, the root started
// by the test; and screens that record what they are told.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "code/ApplicationMain.h"
#include "code/DocumentClass.h"
#include "code/Main.h"
#include "code/State.h"
#include "tests/support/FakeNative.h"
#include "tests/support/RunningGame.h"

// Logs every call as "<name> <what>" into a shared log.
class RecordingState : public State {
public:
    RecordingState(std::string name, std::vector<std::string>* log) : _name(std::move(name)), _log(log) {}
    void keyDown(int32_t k, int32_t m) override {
        State::keyDown(k, m);
        say("keyDown " + std::to_string(k));
    }
    void keyUp(int32_t k, int32_t m) override {
        State::keyUp(k, m);
        say("keyUp " + std::to_string(k));
    }
    void gamepadButtonDown(int32_t b) override {
        State::gamepadButtonDown(b);
        say("buttonDown " + std::to_string(b));
    }
    void gamepadButtonUp(int32_t b) override {
        State::gamepadButtonUp(b);
        say("buttonUp " + std::to_string(b));
    }
    void update(double dt) override {
        dts.push_back(dt);
        say("update");
        if (onUpdate) onUpdate();
    }
    void render() override { say("render"); }

    std::vector<double> dts;
    std::function<void()> onUpdate;

private:
    void say(const std::string& what) { _log->push_back(_name + " " + what); }
    std::string _name;
    std::vector<std::string>* _log;
};

class ShellTest : public support::RunningGame {
protected:
    void SetUp() override {
        fake::install();
        RunningGame::SetUp();
    }
    std::shared_ptr<RecordingState> screen(const std::string& name) {
        return std::make_shared<RecordingState>(name, &log);
    }

    std::vector<std::string> log;
};
