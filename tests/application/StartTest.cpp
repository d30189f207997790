// The start: the application the platform knows as the current one.
#include <gtest/gtest.h>

#include "platform/app/Application.h"
#include "tests/support/FakeNative.h"

using platform::Application;

TEST(Start, TheCurrentApplicationIsTheOneCreatedLastWhileItLives) {
    fake::install();
    EXPECT_EQ(nullptr, Application::current());
    {
        Application first;
        EXPECT_EQ(&first, Application::current());
        {
            Application second;
            EXPECT_EQ(&second, Application::current());
        }
        EXPECT_EQ(nullptr, Application::current()) << "the last one ended";
    }
    EXPECT_EQ(nullptr, Application::current());
}
