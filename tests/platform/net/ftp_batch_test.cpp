/*
 * Runs upload batches against a local FTP test server and checks which steps are reported, in what
 * order and on which thread. A batch sends its files on a worker, and the steps wait until the
 * caller's thread collects them through `deliver()` or an engine frame. The tests therefore wait
 * for the worker first and look at the recorded steps after delivery. Servers that refuse, are
 * stopped or never answer show how a batch goes on, ends early, is cancelled or is abandoned.
 */
#include "platform/net/ftp_batch.h"

#include "platform/engine/engine.h"

#include "ftp_test_server.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace {

using engine::net::FtpBatch;
using engine::net::FtpBatchStep;
using engine::net::FtpTarget;
using vestige::testing::FtpServerOptions;
using vestige::testing::FtpTestServer;
using vestige::testing::readFile;
using vestige::testing::TempDir;
using vestige::testing::writeFile;
using Kind = FtpBatchStep::Kind;

// Tests with a mute server pass 120 s here, so that a worker finishing within their 10 s wait
// cannot have been ended by the stage timeout.
FtpTarget targetFor(const FtpTestServer& server, long stageTimeout = 5) {
    FtpTarget t;
    t.server = server.server();
    t.user = server.options().user;
    t.password = server.options().password;
    t.stageTimeoutSeconds = stageTimeout;
    return t;
}

struct Recorded {
    std::vector<FtpBatchStep> steps;
    // Must be set before a batch starts; `recorder` compares the thread of each call with it.
    std::thread::id thread;
    bool otherThread = false;
};

// The callback keeps a reference, so the `Recorded` must outlive every delivery.
FtpBatch::OnStep recorder(Recorded& r) {
    return [&r](const FtpBatchStep& s) {
        if (std::this_thread::get_id() != r.thread) r.otherThread = true;
        r.steps.push_back(s);
    };
}

std::string describe(const std::vector<FtpBatchStep>& steps) {
    std::string out;
    for (const auto& s : steps) {
        // Indexed by the numeric value of `Kind`, so the order here must follow the enum. A Done
        // step names no file, which is why it prints as "Done ; ".
        const char* names[] = {"Sending", "Sent", "Failed", "Done"};
        out += std::string(names[static_cast<int>(s.kind)]) + " " +
               std::filesystem::path(s.file).filename().string() + "; ";
    }
    return out;
}

class FtpBatchTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The two contents differ, so files stored under each other's names would be noticed.
        writeFile(local.file("a.stat"), "first file");
        writeFile(local.file("b.stat"), "second file");
        rec.thread = std::this_thread::get_id();
    }
    std::vector<std::string> files() const { return {local.file("a.stat"), local.file("b.stat")}; }

    TempDir local;
    Recorded rec;
};

// Steps wait for the main thread: nothing is handed over until deliver(), and
// then everything in the order it happened.
TEST_F(FtpBatchTest, StepsComeInOrderOnTheCallersThread) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    auto batch = FtpBatch::start(files(), targetFor(server), recorder(rec));
    ASSERT_TRUE(batch->waitForWorker(std::chrono::seconds(20)));
    EXPECT_TRUE(rec.steps.empty());
    // A finished worker is not a finished batch: `done()` turns true only once the steps have been
    // delivered.
    EXPECT_FALSE(batch->done());

    batch->deliver();
    EXPECT_TRUE(batch->done());
    EXPECT_FALSE(rec.otherThread);
    EXPECT_EQ(describe(rec.steps), "Sending a.stat; Sent a.stat; Sending b.stat; Sent b.stat; Done ; ");
    EXPECT_EQ(readFile(server.root() + "/a.stat"), "first file");
    EXPECT_EQ(readFile(server.root() + "/b.stat"), "second file");
    // Sending is all the batch does: the local files are the caller's.
    EXPECT_EQ(readFile(local.file("a.stat")), "first file");
    // Step 1 is "Sent a.stat". It carries the version of the file that was sent, which still
    // matches because the local file has not changed.
    EXPECT_EQ(rec.steps[1].sent, engine::net::fileVersion(local.file("a.stat")));
}

// A file that fails holds back no other; a server out of reach ends the
// batch, since every other file would fail alike.
TEST_F(FtpBatchTest, OnlyAnUnreachableServerEndsTheBatch) {
    struct Case {
        const char* name;
        const char* mode;
        // "a." hits a.stat but not b.stat, so the second file shows that the batch carried on.
        const char* refuseName;
        bool serverDown;
        const char* steps;
    };
    const Case cases[] = {
        {"one name refused", "normal", "a.", false,
         "Sending a.stat; Failed a.stat; Sending b.stat; Sent b.stat; Done ; "},
        {"every STOR refused", "refuse", "", false,
         "Sending a.stat; Failed a.stat; Sending b.stat; Failed b.stat; Done ; "},
        {"server down", "normal", "", true, "Sending a.stat; Failed a.stat; Done ; "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one fixture, so the steps of the case before must go.
        rec.steps.clear();
        FtpServerOptions options;
        options.mode = c.mode;
        options.refuseName = c.refuseName;
        FtpTestServer server(options);
        ASSERT_TRUE(server.running()) << server.error();
        // Stopped only after it has run, so the target still points at an address where nothing
        // listens any more.
        if (c.serverDown) server.stop();
        auto batch = FtpBatch::start(files(), targetFor(server), recorder(rec));
        ASSERT_TRUE(batch->waitForWorker(std::chrono::seconds(20)));
        batch->deliver();
        EXPECT_EQ(describe(rec.steps), c.steps);
        // Guards the index below. In all three cases step 1 is the failure of a.stat, and only the
        // stopped server marks it as unreachable.
        ASSERT_GE(rec.steps.size(), 2u);
        EXPECT_FALSE(rec.steps[1].error.empty());
        EXPECT_EQ(rec.steps[1].serverUnreachable, c.serverDown);
    }
}

// A server that never answers holds the worker, not the caller; cancelling
// ends the transfer long before its own time limit would.
TEST_F(FtpBatchTest, CancelEndsAHangingTransfer) {
    FtpServerOptions options;
    options.mode = "mute";
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    auto batch = FtpBatch::start(files(), targetFor(server, 120), recorder(rec));
    // A false result shows that the worker is still held by the mute server, so there is something
    // left to cancel.
    EXPECT_FALSE(batch->waitForWorker(std::chrono::milliseconds(300)));
    batch->cancel();
    ASSERT_TRUE(batch->waitForWorker(std::chrono::seconds(10)));
    batch->deliver();
    ASSERT_TRUE(batch->done());
    const std::string steps = describe(rec.steps);
    // On a slow machine the cancel may come before the worker has begun a.stat, leaving just Done.
    // In neither outcome is b.stat started.
    EXPECT_TRUE(steps == "Sending a.stat; Failed a.stat; Done ; " || steps == "Done ; ") << steps;
    if (rec.steps.size() == 3) {
        EXPECT_EQ(rec.steps[1].error, "transfer cancelled");
    }
}

// In a running engine the steps arrive at the start of a frame by themselves.
TEST_F(FtpBatchTest, FramesHandTheStepsOver) {
    FtpTestServer server;
    ASSERT_TRUE(server.running()) << server.error();
    engine::Engine eng;
    auto batch = FtpBatch::start(files(), targetFor(server), recorder(rec));
    // No `deliver()` here: `frame()` has to hand the steps over. 2000 rounds of at least 10 ms
    // give the worker 20 s or more before the test gives up.
    for (int i = 0; i < 2000 && !batch->done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        eng.frame(0.02f);
    }
    EXPECT_TRUE(batch->done());
    EXPECT_FALSE(rec.otherThread);
    EXPECT_EQ(describe(rec.steps), "Sending a.stat; Sent a.stat; Sending b.stat; Sent b.stat; Done ; ");
}

// An owner that lets go of a hanging batch gets no call afterwards.
TEST_F(FtpBatchTest, AnAbandonedBatchCallsNoMore) {
    FtpServerOptions options;
    options.mode = "mute";
    FtpTestServer server(options);
    ASSERT_TRUE(server.running()) << server.error();
    auto batch = FtpBatch::start(files(), targetFor(server, 120), recorder(rec));
    batch->abandon();
    // True at once, without waiting for the worker or for a delivery.
    EXPECT_TRUE(batch->done());
    ASSERT_TRUE(batch->waitForWorker(std::chrono::seconds(10)));
    // Both ways of delivering are tried after the worker has ended, when any step it queued would
    // be ready to hand over.
    batch->deliver();
    FtpBatch::deliverAll();
    EXPECT_TRUE(rec.steps.empty());
}

}  // namespace
