// Leaving the guide's window: Ctrl+Q (and the close button, see the desktop
// loop's own test) ends `vestige run` through the app's quit steps, so the
// visit's statistics file is saved, on SDL's offscreen driver.
#include "app/app.h"
#include "app/backends.h"

#include "platform/engine/log.h"
#include "demo_content.h"
#include "temp_dir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;

TEST(WindowQuit, CtrlQSavesTheStatisticsAndEndsTheRun) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    engine::log::setConsole(false);
    vestige::testing::TempDir data;
    vestige::StartOptions o;
    o.contentDir = vestige::testing::demoContentDir();
    o.dataDir = data.path();
    ASSERT_TRUE(vestige::configure(o));

    // The visitor's keys, once the window's events run and the home screen
    // has had a few seconds to show.
    std::atomic<bool> stop{false};
    std::thread visitor([&stop] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (!stop && !SDL_WasInit(SDL_INIT_EVENTS) && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        std::this_thread::sleep_for(std::chrono::seconds(3));
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.sym = SDLK_q;
        e.key.keysym.mod = KMOD_LCTRL;
        while (!stop) {
            SDL_PushEvent(&e);
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
        }
    });
    const int code = vestige::runWindowed(o, false);
    stop = true;
    visitor.join();
    EXPECT_EQ(code, 0);

    int files = 0;
    for (const auto& f : fs::directory_iterator(data.path())) {
        if (f.path().extension() != ".stat") continue;
        ++files;
        std::ifstream in(f.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(text.rfind("\xEF\xBB\xBFStatistiques ", 0), 0u) << text;
        EXPECT_NE(text.find("\ntablette "), std::string::npos) << "the visit's first record is in it";
    }
    EXPECT_EQ(files, 1) << "the quit steps saved the visit's file";
    vestige::removeThrowawayData();
    engine::log::setConsole(true);
}

}  // namespace
