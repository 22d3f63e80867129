#include "platform/net/ftp_batch.h"

#include "platform/engine/engine.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace engine::net {

// What the worker and the main thread share. The worker keeps its own
// reference, so a batch that its owner lets go of (or abandons while a
// transfer hangs) never leaves the worker writing into freed memory.
struct FtpBatch::Shared {
    std::mutex mutex;
    std::condition_variable finishedChanged;
    std::deque<FtpBatchStep> steps;
    bool finished = false;
    std::atomic<bool> cancel{false};
};

namespace {

// The batches whose steps the frame service hands over. Main thread only.
std::vector<std::weak_ptr<FtpBatch>>& liveBatches() {
    static std::vector<std::weak_ptr<FtpBatch>> batches;
    return batches;
}

void post(FtpBatch::Shared& shared, FtpBatchStep step) {
    std::lock_guard<std::mutex> lock(shared.mutex);
    shared.steps.push_back(std::move(step));
}

void work(const std::shared_ptr<FtpBatch::Shared>& shared, const std::vector<std::string>& files,
          FtpTarget target, const NextName& nextName) {
    target.cancel = &shared->cancel;
    for (const auto& file : files) {
        if (shared->cancel.load()) break;
        FtpBatchStep sending;
        sending.kind = FtpBatchStep::Kind::Sending;
        sending.file = file;
        post(*shared, std::move(sending));
        FtpResult result = uploadFile(file, target, nextName);
        FtpBatchStep step;
        step.file = file;
        if (!result.ok) {
            step.kind = FtpBatchStep::Kind::Failed;
            step.error = std::move(result.error);
            step.serverUnreachable = result.serverUnreachable;
            post(*shared, std::move(step));
            // One file's trouble is its own; a server out of reach is
            // everyone's.
            if (result.serverUnreachable) break;
            continue;
        }
        step.kind = FtpBatchStep::Kind::Sent;
        step.sent = result.sent;
        step.remoteName = std::move(result.remoteName);
        step.alreadyThere = result.alreadyThere;
        post(*shared, std::move(step));
    }
    std::lock_guard<std::mutex> lock(shared->mutex);
    shared->steps.push_back(FtpBatchStep{});
    shared->finished = true;
    shared->finishedChanged.notify_all();
}

}  // namespace

FtpBatch::FtpBatch(std::shared_ptr<Shared> shared, OnStep onStep)
    : shared_(std::move(shared)), onStep_(std::move(onStep)) {}

FtpBatch::~FtpBatch() {
    // Nobody will take the steps any more; a transfer still running need not
    // go on.
    shared_->cancel = true;
}

std::shared_ptr<FtpBatch> FtpBatch::start(std::vector<std::string> files, FtpTarget target, OnStep onStep,
                                          NextName nextName) {
    static bool serviceAdded = false;
    if (!serviceAdded) {
        serviceAdded = true;
        Engine::addFrameService([] { deliverAll(); });
    }
    auto shared = std::make_shared<Shared>();
    std::shared_ptr<FtpBatch> batch(new FtpBatch(shared, std::move(onStep)));
    // Detached: the quit steps wait for it only a bounded time, and a worker
    // stuck in a transfer past that must not hold the process.
    std::thread(work, shared, std::move(files), std::move(target), std::move(nextName)).detach();
    auto& live = liveBatches();
    live.erase(std::remove_if(live.begin(), live.end(), [](const auto& w) { return w.expired(); }),
               live.end());
    live.push_back(batch);
    return batch;
}

bool FtpBatch::workerFinished() const {
    std::lock_guard<std::mutex> lock(shared_->mutex);
    return shared_->finished;
}

void FtpBatch::cancel() { shared_->cancel = true; }

bool FtpBatch::waitForWorker(std::chrono::milliseconds bound) {
    std::unique_lock<std::mutex> lock(shared_->mutex);
    return shared_->finishedChanged.wait_for(lock, bound, [&] { return shared_->finished; });
}

void FtpBatch::deliver() {
    if (done_ || delivering_) return;
    // The caller's function may let go of this batch.
    const std::shared_ptr<FtpBatch> self = shared_from_this();
    delivering_ = true;
    while (!done_) {
        FtpBatchStep step;
        {
            std::lock_guard<std::mutex> lock(shared_->mutex);
            if (shared_->steps.empty()) break;
            step = std::move(shared_->steps.front());
            shared_->steps.pop_front();
        }
        if (step.kind == FtpBatchStep::Kind::Done) done_ = true;
        if (onStep_) {
            const OnStep onStep = onStep_;  // the call may abandon the batch
            onStep(step);
        }
    }
    delivering_ = false;
}

void FtpBatch::abandon() {
    cancel();
    onStep_ = nullptr;
    done_ = true;
}

void FtpBatch::deliverAll() {
    std::vector<std::shared_ptr<FtpBatch>> batches;
    for (const auto& w : liveBatches())
        if (auto b = w.lock()) batches.push_back(std::move(b));
    for (auto& b : batches) b->deliver();
}

}  // namespace engine::net
