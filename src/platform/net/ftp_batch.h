#pragma once
// Sends a list of files to an FTP server on a worker thread, so that the frame
// loop never waits on the network. Files go in order, one at a time. A file
// that fails does not hold back the others: the batch goes on with the next
// one, unless the server itself is out of reach (no connection, no login),
// which ends the batch, since every other file would fail alike.
//
// What happens is told back as steps (a file starts, is sent, fails; the batch
// is done), handed to the caller's function on the main thread, in order, at
// the start of each frame or by deliver(). The batch never touches the local
// files beyond reading them: deleting a sent file is the caller's decision,
// taken on the main thread with the step in hand.
//
//   auto batch = net::FtpBatch::start(files, target, [](const net::FtpBatchStep& s) { ... });
//   ...                       // frames run; steps arrive
//   batch->done();            // every step handed over, the last one Done

#include "platform/net/ftp_upload.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine::net {

struct FtpBatchStep {
    enum class Kind {
        Sending,  // `file` is being sent
        Sent,     // `file` is on the server, as `remoteName`; `sent` is the version that went
        Failed,   // `file` could not be sent (`error`); with `serverUnreachable` the batch ends here
        Done,     // the last step of every batch
    };
    Kind kind = Kind::Done;
    std::string file;
    std::string error;
    bool serverUnreachable = false;
    FileVersion sent;
    // Sent: the file's name on the server, and whether the server had its
    // very bytes already.
    std::string remoteName;
    bool alreadyThere = false;
};

class FtpBatch : public std::enable_shared_from_this<FtpBatch> {
public:
    using OnStep = std::function<void(const FtpBatchStep&)>;

    // Starts sending `files` to `target` on a worker thread of its own.
    // (`target.cancel` is the batch's own and is replaced.)
    // `nextName` is called on the worker thread (see uploadFile).
    static std::shared_ptr<FtpBatch> start(std::vector<std::string> files, FtpTarget target, OnStep onStep,
                                           NextName nextName = {});

    ~FtpBatch();
    FtpBatch(const FtpBatch&) = delete;
    FtpBatch& operator=(const FtpBatch&) = delete;

    // True once every step, Done included, has been handed over.
    bool done() const { return done_; }
    // True once the worker has nothing more to do (its steps may still wait).
    bool workerFinished() const;

    // Stops the batch: the transfer under way fails within about a second
    // ("transfer cancelled") and no further file is started.
    void cancel();
    // Blocks until the worker has finished or `bound` has passed; true when
    // it finished. For the quit steps, which must not hang on the network.
    bool waitForWorker(std::chrono::milliseconds bound);
    // Hands the steps that are ready to the caller, in order (main thread).
    void deliver();
    // Cancels and drops the caller's function: steps that come later are
    // thrown away. For a caller that goes away while the worker is stuck.
    void abandon();

    // Hands the ready steps of every live batch over; the engine runs it at
    // the start of every frame once a batch has been started.
    static void deliverAll();

    struct Shared;

private:
    FtpBatch(std::shared_ptr<Shared> shared, OnStep onStep);
    std::shared_ptr<Shared> shared_;
    OnStep onStep_;
    bool done_ = false;
    bool delivering_ = false;
};

}  // namespace engine::net
