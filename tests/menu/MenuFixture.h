// Screens of the menus in the running game without a machine
// (tests/support/RunningGame.h), the fake machine decoding for real: a fresh clock and
// event queue for each test, the run folder's asset library for the whole suite.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "tests/support/Codecs.h"
#include "tests/support/RunningGame.h"

class MenuScreens : public support::RunningGame {
protected:
    static void SetUpTestSuite() {
        fake::installWithCodecs();
        std::string error;
        ASSERT_TRUE(support::loadGameAssets(&error)) << error;
    }
    static void TearDownTestSuite() { support::unloadGameAssets(); }

    void SetUp() override {
        fake::installWithCodecs();
        RunningGame::SetUp();
        startGame();
    }
};
