/*
 * Passes frames to a thread that runs the recogniser and hands back its latest result. submit()
 * fills a single waiting slot, run() empties it and detects with the mutex released, and take()
 * collects the result. The mutex guards the slots, flags and counter they share.
 */
#include "platform/vision/recognition_worker.h"

#include "platform/engine/wake.h"
#include "platform/vision/camera.h"

namespace engine::vision {

RecognitionWorker::RecognitionWorker(std::shared_ptr<const Recogniser> recogniser)
    : recogniser_(std::move(recogniser)) {
    thread_ = std::thread([this] { run(); });
}

// A detection in progress is finished before join() returns; a frame still waiting is dropped.
RecognitionWorker::~RecognitionWorker() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void RecognitionWorker::submit(Frame frame) {
    {
        std::lock_guard lock(mutex_);
        if (waiting_) ++skipped_;
        waiting_ = std::move(frame);
    }
    wake_.notify_one();
}

std::optional<Recognition> RecognitionWorker::take() {
    std::unique_lock lock(mutex_);
    if (Vision::waitForResults()) done_.wait(lock, [this] { return !waiting_ && !busy_; });
    std::optional<Recognition> r = std::move(result_);
    // A moved-from optional still holds a value, so without this the next take() would return a
    // hollow result.
    result_.reset();
    return r;
}

std::uint64_t RecognitionWorker::skipped() const {
    std::lock_guard lock(mutex_);
    return skipped_;
}

void RecognitionWorker::run() {
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stop_ || waiting_; });
        if (stop_) return;
        Frame frame = std::move(*waiting_);
        waiting_.reset();
        // Set under the same lock that empties the slot, so take() cannot mistake this frame for
        // finished.
        busy_ = true;
        lock.unlock();
        Recognition r;
        r.serial = frame.serial;
        r.width = frame.width;
        r.height = frame.height;
        try {
            r.found = recogniser_->detect(frame);
        } catch (const std::exception&) {
            r.found.clear();  // a frame OpenCV refuses finds nothing
        }
        lock.lock();
        busy_ = false;
        result_ = std::move(r);
        done_.notify_all();
        engine::wake::poke();
    }
}

}  // namespace engine::vision
