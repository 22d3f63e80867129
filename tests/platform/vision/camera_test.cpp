// Cameras: a picture or video file in place of a device, what happens with a
// file that cannot be read, and the recording fake the app's tests use.
#include "platform/engine/connection.h"
#include "platform/engine/log.h"
#include "platform/vision/camera.h"
#include "platform/vision/synthetic.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using namespace engine::vision;

// Collects log lines for as long as it lives. The listener holds this, so an instance must stay
// where it was made: a copy's listener would still write to the original. lines is declared before
// c, so the connection is destroyed before the vector it fills.
struct LogLines {
    std::vector<std::string> lines;
    engine::Connection c =
        engine::log::addListener([this](const engine::log::Line& line) { lines.push_back(line.text); });
    bool has(const std::string& part) const {
        for (const auto& l : lines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
};

TEST(CameraFile, APictureIsAStillCameraThatGivesItsFrameOnce) {
    vestige::testing::TempDir dir;
    const Frame picture = paintTarget(3, 320, 240);
    const auto png = encodePng(picture);
    // Built from two iterators so that the zero bytes inside the PNG are kept.
    vestige::testing::writeFile(dir.file("view.png"), std::string(png.begin(), png.end()));
    Vision::setCameraFile(dir.file("view.png"));
    auto cam = Vision::openCamera();
    // The camera file is a static setting. It is reset before the first assertion, so a failure
    // cannot carry it into another test, and the camera already opened goes on without it.
    Vision::setCameraFile("");
    ASSERT_TRUE(cam);
    EXPECT_EQ(cam->name(), dir.file("view.png"));
    auto f = cam->newFrame();
    ASSERT_TRUE(f);
    EXPECT_EQ(f->width, 320);
    EXPECT_EQ(f->height, 240);
    EXPECT_EQ(f->rgba, picture.rgba);  // PNG is lossless, RGBA top row first
    EXPECT_FALSE(cam->newFrame());
    // Having no new frame is not a loss: a still camera stays Live after giving its only picture.
    EXPECT_EQ(cam->status(), CameraStatus::Live);
}

TEST(CameraFile, AVideoPlaysOnItsOwnThreadInALoop) {
    vestige::testing::TempDir dir;
    std::vector<Frame> frames;
    for (unsigned i = 0; i < 3; ++i) frames.push_back(paintTarget(i + 1, 160, 120));
    ASSERT_TRUE(writeVideo(dir.file("walk.avi"), frames, 100));
    auto cam = openCameraFile(dir.file("walk.avi"));
    ASSERT_TRUE(cam);
    // More pictures than the video holds: it starts again from the first.
    std::uint64_t last = 0;
    int seen = 0;
    // Polls because the frames come from another thread. It stops at five frames, two more than
    // the file holds, or after 400 tries with a 5 ms sleep each, about two seconds or more.
    for (int tries = 0; tries < 400 && seen < 5; ++tries) {
        if (auto f = cam->newFrame()) {
            EXPECT_EQ(f->width, 160);
            // Serials go on rising when the video starts over, so a repeated picture still counts
            // as a new frame. With last at 0, the first serial must be above 0.
            EXPECT_GT(f->serial, last);
            last = f->serial;
            ++seen;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_EQ(seen, 5);
    EXPECT_EQ(cam->status(), CameraStatus::Live);
}

TEST(CameraFile, AFileThatCannotBeReadGivesNoCameraAndOneLineNamingIt) {
    vestige::testing::TempDir dir;
    // Starts with the real PNG signature, so looking at the first bytes alone would accept it.
    // Only decoding shows that it is broken.
    vestige::testing::writeFile(dir.file("broken.png"), "\x89PNG\r\n\x1a\nnot really");
    vestige::testing::writeFile(dir.file("broken.mp4"), "not a video at all");
    const std::string files[] = {dir.file("broken.png"), dir.file("broken.mp4"), dir.file("missing.png")};
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        // Made anew for each file, so the count of one line below is per file.
        LogLines log;
        EXPECT_FALSE(openCameraFile(file));
        ASSERT_EQ(log.lines.size(), 1u);
        EXPECT_NE(log.lines[0].find("vision: the camera file " + file), std::string::npos) << log.lines[0];
    }
}

TEST(CameraDevice, ADeviceThatIsNotThereOpensNothing) {
    EXPECT_FALSE(openCameraDevice("/dev/video-none"));
    Vision::useHeadless();
    EXPECT_FALSE(Vision::openCamera());  // headless: no devices, no file
}

TEST(RecordingCamera, ServesWhatIsPushedInOrderAndVanishesWhenTold) {
    RecordingCamera cam;
    EXPECT_FALSE(cam.newFrame());
    cam.push(paintTarget(1, 40, 30));
    cam.push(paintTarget(2, 40, 30));
    auto a = cam.newFrame();
    auto b = cam.newFrame();
    ASSERT_TRUE(a && b);
    EXPECT_LT(a->serial, b->serial);
    cam.push(paintTarget(3, 40, 30));
    // The third picture is still waiting at this point, and it is not served once the camera is
    // lost.
    cam.vanish();
    EXPECT_EQ(cam.status(), CameraStatus::Lost);
    EXPECT_FALSE(cam.newFrame());
    // Calls that gave nothing count as well: one before the first push, two with a frame, one
    // after vanish().
    EXPECT_EQ(cam.asked(), 4);
}

}  // namespace
