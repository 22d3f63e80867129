// A video drawn into the UI: a VideoImage shows its player's picture upright
// in its rectangle, from libmpv's OpenGL renderer (the desktop's path) and from
// a picture in main memory alike, with the video's proportions kept; a new
// picture changes the frame, so a loop that keeps unchanged frames shows it.
#include "ffmpeg_clip.h"
#include "gl_test_context.h"
#include "platform/desktop/window.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/renderer.h"
#include "platform/video/mpv_video_backend.h"
#include "platform/video/register_video_types.h"
#include "platform/video/video_image.h"
#include "platform/video/video_image_drawer.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

namespace engine {
namespace {

using render::testing::near;
using render::testing::pixelAt;

class VideoImageTest : public render::testing::GlTest {
protected:
    void SetUp() override {
        GlTest::SetUp();
        if (HasFatalFailure()) return;
        registerVideoTypes();
        render::registerBuiltinShaders();
        render::registerVideoImageDrawer();
        std::filesystem::create_directories(dir.path() + "/video");
        // White over black: which way up the picture lands is plain to see.
        ASSERT_TRUE(vestige::testing::runFfmpeg(
            {"-f", "lavfi", "-i",
             "color=c=black:s=64x32:d=1:r=25,drawbox=x=0:y=0:w=64:h=16:color=white:t=fill", "-c:v", "libx264",
             "-preset", "ultrafast", "-pix_fmt", "yuv420p"},
            dir.file("video/halves.mp4")));
        renderer = std::make_unique<render::Renderer>();
        ASSERT_TRUE(renderer->valid());
    }
    void TearDown() override {
        VideoPlayer::setBackendFactory(nullptr);
        renderer.reset();
    }

    vestige::testing::TempDir dir;
    std::unique_ptr<render::Renderer> renderer;
    render::RenderTarget target;
};

TEST_F(VideoImageTest, ThePictureIsDrawnUprightInItsRectangleWithItsProportions) {
    for (auto picture : {MpvVideoBackend::Picture::OpenGL, MpvVideoBackend::Picture::Software}) {
        const bool gl = picture == MpvVideoBackend::Picture::OpenGL;
        MpvVideoBackend::Options o;
        o.picture = picture;
        o.audio = false;
        o.glProcAddress = &desktop::Window::glProcAddress;
        VideoPlayer::setBackendFactory(
            [o]() -> std::unique_ptr<VideoBackend> { return MpvVideoBackend::create(o); });
        testing::Harness::Options ho;
        ho.width = 64;
        ho.height = 64;
        ho.contentDir = dir.path();
        testing::Harness h(ho);
        ASSERT_TRUE(h.loadSceneText(R"(<scene name="S">
          <object name="Canvas">
            <Canvas renderMode="overlay" referenceResolution="64 64"/>
            <object name="Screen">
              <RectTransform anchorMin="0 0" anchorMax="1 1" sizeDelta="0 0"/>
              <VideoPlayer path="video/halves.mp4" playOnEnable="true"/>
              <VideoImage/>
            </object>
          </object>
        </scene>)"));
        auto* player = h.find("Canvas/Screen")->getComponent<VideoPlayer>();
        ASSERT_NE(player, nullptr);
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player->frame().serial == 0 && std::chrono::steady_clock::now() < until) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.frames(1);
        }
        ASSERT_GT(player->frame().serial, 0u) << gl;
        EXPECT_EQ(player->frame().texture != 0, gl);
        player->pause();
        target.resize(64, 64);
        renderer->renderOffscreen(h.engine(), target);
        const auto px = renderer->readFrame();
        // Rows bottom first; the 2:1 picture is letterboxed into the middle half.
        EXPECT_TRUE(near(pixelAt(px, 64, 32, 40), 255, 255, 255, 24)) << gl << ": top half white";
        EXPECT_TRUE(near(pixelAt(px, 64, 32, 24), 0, 0, 0, 24)) << gl << ": bottom half black";
        EXPECT_TRUE(near(pixelAt(px, 64, 32, 56), 0, 0, 0, 4)) << gl << ": nothing above the picture";
        EXPECT_TRUE(near(pixelAt(px, 64, 32, 4), 0, 0, 0, 4)) << gl << ": nothing below it";
        // The same picture again: nothing to draw. A new one: the frame changes.
        EXPECT_FALSE(renderer->frameWouldChange(h.engine(), 64, 64)) << gl;
        const auto serial = player->frame().serial;
        player->seek(500);
        const auto again = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (player->frame().serial == serial && std::chrono::steady_clock::now() < again) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            h.frames(1);
        }
        ASSERT_NE(player->frame().serial, serial) << gl;
        EXPECT_TRUE(renderer->frameWouldChange(h.engine(), 64, 64)) << gl << ": a new picture is a new frame";
        auto* image = h.find("Canvas/Screen")->getComponent<VideoImage>();
        image->preserveAspect = false;  // stretched over the whole rectangle
        renderer->renderOffscreen(h.engine(), target);
        const auto stretched = renderer->readFrame();
        EXPECT_TRUE(near(pixelAt(stretched, 64, 32, 56), 255, 255, 255, 24)) << gl;
        EXPECT_TRUE(near(pixelAt(stretched, 64, 32, 4), 0, 0, 0, 24)) << gl;
        player->stop();  // a stopped player shows nothing
        renderer->renderOffscreen(h.engine(), target);
        EXPECT_TRUE(near(pixelAt(renderer->readFrame(), 64, 32, 56), 0, 0, 0, 4)) << gl;
    }
}

}  // namespace
}  // namespace engine
