#pragma once
// The camera of the device, for the image-recognition scene. A CameraSource hands
// over its newest picture without waiting: devices and video files are read
// on a thread of their own, so the frame loop never blocks on a capture.
//
// What Vision::openCamera() opens:
// - a camera file when one is set (`--camera-file FILE`, the tour line
//   `camera-file FILE`): a picture shown as a still camera, or a video played
//   in a loop at its own rate (any format OpenCV's video I/O reads);
// - otherwise, once useLinux() was called (the desktop backend), the first
//   V4L2 device /dev/video0../dev/video9 that opens;
// - otherwise (headless: tests, tours) no camera, unless a test installed a
//   factory (RecordingCamera below).
// A file that cannot be read or a device that fails says so in one "vision: ..."
// log line naming it; the caller gets no camera, or a camera whose status()
// turns Lost.

#include "platform/vision/frame.h"

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace engine::vision {

enum class CameraStatus { Live, Lost };

class CameraSource {
public:
    virtual ~CameraSource() = default;
    // What it reads ("/dev/video0", the file's path), for log lines.
    virtual std::string name() const = 0;
    // The newest picture when it is newer than the last one handed over;
    // nothing otherwise. Never waits.
    virtual std::optional<Frame> newFrame() = 0;
    // Lost once the device went away or stopped giving pictures.
    virtual CameraStatus status() const = 0;
};

class Vision {
public:
    using Factory = std::function<std::unique_ptr<CameraSource>()>;

    // The camera to use now, or null (no camera: the log says why when
    // something was set up and failed).
    static std::unique_ptr<CameraSource> openCamera();

    // A picture or video used in place of a camera; empty: none.
    static void setCameraFile(const std::string& path);
    static const std::string& cameraFile();

    // Look for V4L2 devices when no camera file is set (the desktop backend).
    static void useLinux();
    // No devices (tests, tours; the default).
    static void useHeadless();
    // Tests: a factory that replaces all of the above (null: back to them).
    static void setFactory(Factory factory);

    // Runs that step frames at their own pace (tests, tours) wait for the
    // recognition of a submitted frame in the next frame, however slow the
    // machine; off by default (a live camera never waits).
    static void setWaitForResults(bool wait);
    static bool waitForResults();
};

// A camera of a single file: a picture (served once as a still frame) or a
// video (FFmpeg decodes it on a thread at its own rate, in a loop). Null and one log
// line when the file cannot be read.
std::unique_ptr<CameraSource> openCameraFile(const std::string& path);
// A V4L2 device by path ("/dev/video0"), read on its own thread; null (no
// log line) when it does not open.
std::unique_ptr<CameraSource> openCameraDevice(const std::string& path);

// The recording fake: serves the frames a test pushes, one per newFrame(),
// keeps how often it was asked, and goes Lost when told to vanish.
class RecordingCamera : public CameraSource {
public:
    explicit RecordingCamera(std::string name = "recording camera") : name_(std::move(name)) {}
    std::string name() const override { return name_; }
    std::optional<Frame> newFrame() override;
    CameraStatus status() const override { return lost_ ? CameraStatus::Lost : CameraStatus::Live; }

    void push(Frame frame);
    void vanish() { lost_ = true; }
    int asked() const { return asked_; }

private:
    std::string name_;
    std::deque<Frame> frames_;
    std::uint64_t serial_ = 0;
    bool lost_ = false;
    int asked_ = 0;
};

}  // namespace engine::vision
