// A running shell without a machine: the fake native table, an application with its
// window, the root made as the start-up makes it, and screens that record what they
// are told.
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ApplicationMain.h"
#include "DocumentClass.h"
#include "Main.h"
#include "State.h"
#include "platform/Application.h"
#include "platform/Gamepad.h"
#include "tests/support/FakeNative.h"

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

class ShellTest : public ::testing::Test {
protected:
    void SetUp() override {
        fake::install();
        platform::Gamepad::reset();
        app = std::make_unique<platform::Application>();
        window = &app->createWindow(ApplicationMain::windowAttributes());
    }
    void TearDown() override {
        root.reset();
        app.reset();
        platform::Gamepad::reset();
    }
    // The root as start-up makes it, at the current fake time.
    void start() {
        ApplicationMain::start(*window->stage());
        root = std::dynamic_pointer_cast<Main>(window->stage()->getChildAt(0));
        if (!root) {
            auto container = std::dynamic_pointer_cast<platform::DisplayObjectContainer>(window->stage()->getChildAt(0));
            root = std::dynamic_pointer_cast<Main>(container->getChildAt(0));
        }
        ASSERT_TRUE(root);
    }
    std::shared_ptr<RecordingState> screen(const std::string& name) {
        return std::make_shared<RecordingState>(name, &log);
    }

    std::unique_ptr<platform::Application> app;
    platform::Window* window = nullptr;
    std::shared_ptr<Main> root;
    std::vector<std::string> log;
};
