/*
 * Opens a picture, a video file or a V4L2 device as a camera and turns what OpenCV reads into RGBA
 * frames. The opening functions check that the source can be read before they build a camera
 * object. A still is decoded once and handed over once, while videos and devices are read by a
 * thread that leaves its newest frame in a one-place slot for newFrame(). The setters only change
 * one shared state, which openCamera() reads when called, so they must run before it and do not
 * touch cameras already open.
 */
#include "platform/vision/camera.h"

#include "platform/engine/log.h"
#include "platform/engine/wake.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <thread>

namespace engine::vision {

namespace {

struct State {
    std::string cameraFile;
    bool devices = false;
    bool waitForResults = false;
    Vision::Factory factory;
};

// Built on the first call, so a setter works however early it runs.
State& state() {
    static State s;
    return s;
}

// Takes grey, BGRA or BGR pictures, since OpenCV stores colour as BGR; sources without alpha come
// out opaque.
Frame toFrame(const cv::Mat& bgr, std::uint64_t serial) {
    cv::Mat rgba;
    if (bgr.channels() == 1)
        cv::cvtColor(bgr, rgba, cv::COLOR_GRAY2RGBA);
    else if (bgr.channels() == 4)
        cv::cvtColor(bgr, rgba, cv::COLOR_BGRA2RGBA);
    else
        cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    Frame f;
    f.width = rgba.cols;
    f.height = rgba.rows;
    f.serial = serial;
    f.rgba.resize(std::size_t(rgba.cols) * rgba.rows * 4);
    // Copied row by row because a cv::Mat may pad its rows, while Frame is tightly packed: a
    // 640x480 picture takes 640 * 4 = 2560 bytes a row, 1228800 in all.
    for (int y = 0; y < rgba.rows; ++y)
        std::memcpy(f.rgba.data() + std::size_t(y) * rgba.cols * 4, rgba.ptr(y), std::size_t(rgba.cols) * 4);
    return f;
}

// A still picture: one frame, handed over once.
class StillCamera : public CameraSource {
public:
    StillCamera(std::string path, Frame frame) : path_(std::move(path)), frame_(std::move(frame)) {}
    std::string name() const override { return path_; }
    std::optional<Frame> newFrame() override {
        if (given_) return std::nullopt;
        given_ = true;
        return frame_;
    }
    CameraStatus status() const override { return CameraStatus::Live; }

private:
    std::string path_;
    Frame frame_;
    bool given_ = false;
};

// A video device or file read on its own thread; the newest picture waits for
// the main thread, older ones are dropped.
class CaptureCamera : public CameraSource {
public:
    CaptureCamera(std::string name, std::unique_ptr<cv::VideoCapture> capture, bool file)
        : name_(std::move(name)), capture_(std::move(capture)), file_(file) {
        // Rates not strictly between 1 and 240, including 0 for unknown, fall back to 30: 25 gives
        // a period of 40000 microseconds, 0 gives 33333.
        const double fps = capture_->get(cv::CAP_PROP_FPS);
        period_ = std::chrono::microseconds(std::int64_t(1e6 / (fps > 1 && fps < 240 ? fps : 30)));
        // Started in the constructor body, when all members are initialised, including those
        // declared after thread_. From here on only the thread uses capture_.
        thread_ = std::thread([this] { run(); });
    }
    ~CaptureCamera() override {
        // The flag must be set before the join, or run() would keep looping; the join must finish
        // before the members that the thread uses are destroyed.
        stop_ = true;
        thread_.join();
    }
    std::string name() const override { return name_; }
    std::optional<Frame> newFrame() override {
        std::lock_guard lock(mutex_);
        if (!pending_) return std::nullopt;
        std::optional<Frame> f = std::move(pending_);
        // Moving from an optional leaves it engaged with an emptied frame, so without the reset
        // the next call would hand that out as a new picture.
        pending_.reset();
        return f;
    }
    CameraStatus status() const override { return lost_ ? CameraStatus::Lost : CameraStatus::Live; }

private:
    void run() {
        std::uint64_t serial = 0;
        int failures = 0;
        auto next = std::chrono::steady_clock::now();
        while (!stop_) {
            cv::Mat picture;
            bool ok = capture_->read(picture) && !picture.empty();
            // The serial check limits rewinding to files that have already given a picture; one
            // that never did counts as failed at once.
            if (!ok && file_ && serial > 0) {  // the end of a video: again from the start
                capture_->set(cv::CAP_PROP_POS_FRAMES, 0);
                ok = capture_->read(picture) && !picture.empty();
            }
            if (!ok) {
                // A device gives up now and then; a few failures in a row mean it is gone.
                if (++failures >= (file_ ? 1 : 10)) {
                    lost_ = true;
                    engine::wake::poke();
                    return;
                }
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
                continue;
            }
            failures = 0;
            Frame f = toFrame(picture, ++serial);
            {
                std::lock_guard lock(mutex_);
                // Overwrites a picture not yet collected, so a slow reader skips serials instead
                // of lagging behind.
                pending_ = std::move(f);
            }
            engine::wake::poke();
            if (file_) {  // a file plays at its own rate, a device at the device's
                next += period_;
                const auto now = std::chrono::steady_clock::now();
                // After a delay the schedule restarts from now instead of rushing to catch up:
                // with a 40 ms period, a picture due at 140 ms but reached at 170 ms moves the
                // next one to 210 ms.
                if (next < now) next = now;
                // Sleeps in slices of at most 20 ms, so that the destructor's join does not wait
                // out a long period.
                while (!stop_ && std::chrono::steady_clock::now() < next)
                    std::this_thread::sleep_for(std::min<std::chrono::steady_clock::duration>(
                        next - std::chrono::steady_clock::now(), std::chrono::milliseconds(20)));
            }
        }
    }

    std::string name_;
    std::unique_ptr<cv::VideoCapture> capture_;
    bool file_;
    std::chrono::microseconds period_{33333};
    std::thread thread_;
    std::mutex mutex_;
    std::optional<Frame> pending_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> lost_{false};
};

// Judges by the extension alone, ignoring case: "A.PNG" is a still, and anything not listed is
// tried as a video.
bool looksLikeStill(const std::string& path) {
    std::string ext = std::filesystem::path(path).extension().string();
    for (char& c : ext) c = char(std::tolower(static_cast<unsigned char>(c)));
    return ext == ".png" || ext == ".jpg" || ext == ".jpeg" || ext == ".bmp" || ext == ".webp" ||
           ext == ".pgm" || ext == ".ppm" || ext == ".tif" || ext == ".tiff";
}

}  // namespace

std::unique_ptr<CameraSource> openCameraFile(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log::error("vision: the camera file " + path + " does not exist");
        return nullptr;
    }
    try {
        if (looksLikeStill(path)) {
            cv::Mat picture = cv::imread(path, cv::IMREAD_COLOR);
            if (picture.empty()) {
                log::error("vision: the camera file " + path + " is no picture that can be read");
                return nullptr;
            }
            return std::make_unique<StillCamera>(path, toFrame(picture, 1));
        }
        auto capture = std::make_unique<cv::VideoCapture>(path, cv::CAP_FFMPEG);
        // Decoding one picture proves that the file holds readable video; the rewind below lets
        // playback start from that same picture.
        cv::Mat first;
        if (!capture->isOpened() || !capture->read(first) || first.empty()) {
            log::error("vision: the camera file " + path + " is no video or picture that can be read");
            return nullptr;
        }
        capture->set(cv::CAP_PROP_POS_FRAMES, 0);
        return std::make_unique<CaptureCamera>(path, std::move(capture), true);
    } catch (const cv::Exception& e) {
        log::error("vision: the camera file " + path + " cannot be read: " + e.what());
        return nullptr;
    }
}

std::unique_ptr<CameraSource> openCameraDevice(const std::string& path) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return nullptr;
    try {
        auto capture = std::make_unique<cv::VideoCapture>(path, cv::CAP_V4L2);
        if (!capture->isOpened()) return nullptr;
        // The size is a request that the device may not honour; toFrame takes the real size from
        // each picture.
        capture->set(cv::CAP_PROP_FRAME_WIDTH, 640);
        capture->set(cv::CAP_PROP_FRAME_HEIGHT, 480);
        return std::make_unique<CaptureCamera>(path, std::move(capture), false);
    } catch (const cv::Exception& e) {
        log::warning("vision: the camera " + path + " does not open: " + e.what());
        return nullptr;
    }
}

std::unique_ptr<CameraSource> Vision::openCamera() {
    State& s = state();
    // The first source configured decides: a factory that returns null, or a camera file that
    // fails to open, does not fall through to the devices.
    if (s.factory) return s.factory();
    if (!s.cameraFile.empty()) return openCameraFile(s.cameraFile);
    if (!s.devices) return nullptr;
    for (int i = 0; i < 10; ++i)
        if (auto cam = openCameraDevice("/dev/video" + std::to_string(i))) {
            log::info("vision: camera " + cam->name());
            return cam;
        }
    return nullptr;
}

void Vision::setCameraFile(const std::string& path) { state().cameraFile = path; }
const std::string& Vision::cameraFile() { return state().cameraFile; }
void Vision::useLinux() { state().devices = true; }
// Turns off only the device search; a camera file or factory already set stays in force.
void Vision::useHeadless() { state().devices = false; }
void Vision::setFactory(Factory factory) { state().factory = std::move(factory); }
void Vision::setWaitForResults(bool wait) { state().waitForResults = wait; }
bool Vision::waitForResults() { return state().waitForResults; }

std::optional<Frame> RecordingCamera::newFrame() {
    // Counts every call, including those that return nothing. After vanish(), frames still queued
    // are held back.
    ++asked_;
    if (lost_ || frames_.empty()) return std::nullopt;
    Frame f = std::move(frames_.front());
    frames_.pop_front();
    return f;
}

void RecordingCamera::push(Frame frame) {
    // Replaces any serial the caller set, so pushed frames are numbered 1, 2, 3 in order of
    // pushing. Unlike the capture thread's slot, the queue drops none.
    frame.serial = ++serial_;
    frames_.push_back(std::move(frame));
}

}  // namespace engine::vision
