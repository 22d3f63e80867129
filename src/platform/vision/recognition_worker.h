#pragma once
// Runs a Recogniser on a thread of its own, so that the frame loop hands over
// a camera frame and goes on. One frame is looked at at a time: a frame
// submitted while the worker is busy replaces the one waiting, so a slow
// machine skips frames instead of falling behind. The results are taken on
// the main thread; a finished result wakes a sleeping frame loop.
//
// With Vision::setWaitForResults(true) (tests, tours), take() waits for the
// frame submitted last, so a run stepped frame by frame sees its result in
// the next frame on any machine.

#include "platform/vision/recogniser.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

namespace engine::vision {

struct Recognition {
    std::uint64_t serial = 0;  // of the frame looked at
    int width = 0, height = 0;
    std::vector<Detection> found;
};

class RecognitionWorker {
public:
    explicit RecognitionWorker(std::shared_ptr<const Recogniser> recogniser);
    ~RecognitionWorker();
    RecognitionWorker(const RecognitionWorker&) = delete;
    RecognitionWorker& operator=(const RecognitionWorker&) = delete;

    void submit(Frame frame);
    // The newest finished result not taken yet.
    std::optional<Recognition> take();
    // Frames submitted but dropped unseen (a busy worker), for the statistics of a run.
    std::uint64_t skipped() const;

private:
    void run();
    std::shared_ptr<const Recogniser> recogniser_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable done_;
    std::optional<Frame> waiting_;
    std::optional<Recognition> result_;
    bool busy_ = false;
    bool stop_ = false;
    std::uint64_t skipped_ = 0;
    std::thread thread_;
};

}  // namespace engine::vision
