// The real native module with SDL's dummy audio driver (headless): it opens no audio
// device, since that driver plays nothing, so no audio thread wakes to mix for it and
// the mixer follows the clock instead.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "platform/app/System.h"

TEST(AudioDevice, DummyDriverOpensNoDeviceAndNeverCallsBack) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    LimeApi api = platform::System::loadNative(QX_MODULE_DIR);
    ASSERT_EQ(0, api.init()) << api.error();
    static std::atomic<int> calls{0};
    auto callback = [](void*, float*, int32_t) { ++calls; };
    EXPECT_NE(0, api.audio_open(callback, nullptr));
    EXPECT_NE(std::string(api.error()).find("dummy audio driver"), std::string::npos) << api.error();
    api.sleep_ms(100);  // a device would have called back some four times by now
    EXPECT_EQ(0, calls.load());
    api.audio_close();  // nothing to close: harmless
    api.quit();
}
