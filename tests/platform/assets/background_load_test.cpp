// Background loads of an archive's assets: decoded off the main thread while
// frames go on, handed over on the main thread in the order asked for, a wake-up
// for a sleeping loop per finished decode, broken entries logged once, and
// cancelling (by the handle, from a callback, by unloading the archive) that
// leaves nothing behind.
#include "asset_test_util.h"

#include "platform/assets/asset_types.h"
#include "platform/assets/assets.h"
#include "platform/engine/engine.h"
#include "platform/engine/wake.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace engine;
using namespace assets_test;

namespace {

class BackgroundLoadTest : public AssetTest {
protected:
    void TearDown() override {
        releaseHeld();
        assets_detail::setBeforeBackgroundDecode(nullptr);
        wake::setWaker(nullptr);
        Assets::setDecodeThreads(0);
        Assets::setWaitForDecodes(false);
        AssetTest::TearDown();
        EXPECT_EQ(assets_detail::backgroundLoadsInFlight(), 0u);
    }
    // Pictures named "<group>_<n>" in the archive order given.
    std::shared_ptr<AssetArchive> pack(const std::vector<std::string>& names, int side = 16) {
        std::vector<assets::ArchiveEntry> entries;
        for (std::size_t i = 0; i < names.size(); ++i)
            entries.push_back({names[i] + ".jpg", solidJpeg(side, side, {std::uint8_t(20 * i), 0, 0, 255})});
        EXPECT_TRUE(assets::writeArchive(dir / "pack", entries));
        return AssetArchive::open(dir / "pack");
    }
    // Polls as a frame loop would until `done` holds (or a few seconds pass).
    static void pollUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000 && !done(); ++i) {
            Assets::poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // The digit after the last "_" as the priority: lower comes first.
    static int group(std::string_view name) { return name.back() - '0'; }
    // Holds every entry of a background load but `first` on its worker until
    // releaseHeld(), so what is ready when the main thread looks does not hang
    // on how fast the workers are.
    void holdAllBut(std::string first) {
        {
            std::lock_guard lock(holdMutex_);
            holding_ = true;
        }
        assets_detail::setBeforeBackgroundDecode([this, first = std::move(first)](std::string_view name) {
            if (name == first) return;
            std::unique_lock lock(holdMutex_);
            released_.wait(lock, [&] { return !holding_; });
        });
    }
    void releaseHeld() {
        {
            std::lock_guard lock(holdMutex_);
            holding_ = false;
        }
        released_.notify_all();
    }

private:
    std::mutex holdMutex_;
    std::condition_variable released_;
    bool holding_ = false;
};

TEST_F(BackgroundLoadTest, HandsOverInPriorityOrderOnTheMainThreadWhileFramesGoOn) {
    Assets::setDecodeThreads(3);
    auto archive = pack({"a_2", "b_1", "c_3", "d_1", "e_2", "f_1", "g_3"});
    ASSERT_TRUE(archive);
    assets::install();
    Engine frameLoop;
    const auto mainThread = std::this_thread::get_id();
    std::vector<std::string> order, ends;
    int offThread = 0, done = 0;
    BackgroundLoad load = archive->loadAllInBackground<Texture>(
        group,
        [&](const LoadedAsset& a) {
            offThread += std::this_thread::get_id() != mainThread;
            ASSERT_TRUE(std::dynamic_pointer_cast<Texture>(a.asset)) << a.name;
            EXPECT_EQ(a.asset->name(), a.name);
            EXPECT_EQ(done, 0);
            order.push_back(a.name);
            if (a.lastOfItsPriority) ends.push_back(a.name);
        },
        [&] { ++done; });
    // Nothing is handed over inside the call: the frame goes on.
    EXPECT_TRUE(load.running());
    EXPECT_EQ(load.count(), 7u);
    EXPECT_EQ(load.delivered(), 0u);
    EXPECT_TRUE(order.empty());
    for (int i = 0; i < 5000 && !load.finished(); ++i) {
        frameLoop.frame(1.0f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(load.finished());
    EXPECT_EQ(order, (std::vector<std::string>{"b_1", "d_1", "f_1", "a_2", "e_2", "c_3", "g_3"}));
    EXPECT_EQ(ends, (std::vector<std::string>{"f_1", "e_2", "g_3"}));
    EXPECT_EQ(offThread, 0);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(load.delivered(), 7u);
    // The loaded textures belong to the archive like any other.
    EXPECT_EQ(archive->loadAsset<Texture>("d_1").get(), archive->loadAsset<Texture>("d_1").get());
    EXPECT_EQ(logs.errors(), 0) << logs.all();
}

// Each finished decode wakes a sleeping loop, as a finished background open does.
TEST_F(BackgroundLoadTest, FinishedWorkWakesASleepingLoop) {
    std::atomic<int> pokes{0};
    wake::setWaker([&] { ++pokes; });
    auto archive = pack({"a_1", "b_1", "c_1"});
    ASSERT_TRUE(archive);
    BackgroundLoad load = archive->loadAllInBackground<Texture>(nullptr, [](const LoadedAsset&) {});
    pollUntil([&] { return load.finished(); });
    ASSERT_TRUE(load.finished());
    // A worker pokes just after it marks its asset ready, so the last poke may
    // come a moment after the main thread has taken the asset.
    pollUntil([&] { return pokes.load() >= 3; });
    EXPECT_GE(pokes.load(), 3);

    pokes = 0;
    auto request = AssetArchive::openInBackground(dir / "pack");
    request->wait();
    EXPECT_GE(pokes.load(), 1);
}

TEST_F(BackgroundLoadTest, ABrokenEntryIsLoggedOnceAndHandedOverAsNull) {
    Bytes jpeg = solidJpeg(16, 16, {0, 255, 0, 255});
    Bytes cut(jpeg.begin(), jpeg.begin() + static_cast<std::ptrdiff_t>(jpeg.size() / 2));
    ASSERT_TRUE(
        assets::writeArchive(dir / "mixed", {{"a.jpg", jpeg}, {"faces/b.jpg", cut}, {"c.jpg", jpeg}}));
    auto archive = AssetArchive::open(dir / "mixed");
    ASSERT_TRUE(archive);
    std::vector<std::string> got;
    BackgroundLoad load = archive->loadAllInBackground<Texture>(nullptr, [&](const LoadedAsset& a) {
        got.push_back(a.name + (a.asset ? "" : " (none)"));
        if (a.name == "b") {
            EXPECT_EQ(a.path, "faces/b.jpg");
        }
    });
    // Nothing is logged off the main thread: the line comes when it is handed over.
    pollUntil([&] { return load.finished(); });
    EXPECT_EQ(got, (std::vector<std::string>{"a", "b (none)", "c"}));
    EXPECT_EQ(logs.errors(), 1) << logs.all();
    EXPECT_NE(logs.all().find("'faces/b.jpg' from asset archive mixed"), std::string::npos) << logs.all();
}

// Cancelling by the handle, by dropping it inside a callback, or by unloading
// the archive: no callback after that, no line, and the workers end.
TEST_F(BackgroundLoadTest, ACancelledLoadHandsOverNothingMore) {
    Assets::setDecodeThreads(2);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) names.push_back("face" + std::to_string(i) + "_1");
    enum class How { Cancel, DropHandleInCallback, UnloadArchive, DropHandleAtOnce };
    for (How how : {How::Cancel, How::DropHandleInCallback, How::UnloadArchive, How::DropHandleAtOnce}) {
        auto archive = pack(names, 256);
        ASSERT_TRUE(archive);
        // Only the first picture is decoded before the load ends: the rest is
        // what the end must leave undelivered.
        holdAllBut("face0_1");
        int calls = 0, done = 0;
        auto load = std::make_unique<BackgroundLoad>();
        *load = archive->loadAllInBackground<Texture>(
            nullptr,
            [&](const LoadedAsset&) {
                ++calls;
                if (how == How::DropHandleInCallback) load.reset();
            },
            [&] { ++done; });
        if (how == How::DropHandleAtOnce) load.reset();
        pollUntil([&] { return calls > 0 || !load; });
        if (how == How::Cancel) load->cancel();
        if (how == How::UnloadArchive) archive->unload(true);
        const int seen = calls;
        if (how != How::DropHandleAtOnce) {
            EXPECT_EQ(seen, 1) << int(how);
        }
        releaseHeld();
        pollUntil([&] { return assets_detail::backgroundLoadsInFlight() == 0; });
        EXPECT_EQ(calls, seen) << int(how);
        if (how == How::DropHandleInCallback) {
            EXPECT_EQ(calls, 1);
        }
        if (how == How::DropHandleAtOnce) {
            EXPECT_EQ(calls, 0);
        }
        EXPECT_EQ(done, 0) << int(how);
        if (load) {
            EXPECT_FALSE(load->running());
            EXPECT_FALSE(load->finished());
        }
        EXPECT_EQ(assets_detail::backgroundLoadsInFlight(), 0u) << int(how);
        EXPECT_EQ(logs.errors(), 0) << logs.all();
        archive->unload(true);
        EXPECT_EQ(Assets::loadedCount(), 0u) << int(how);
    }
}

// What is loaded already is handed over as it is, and what the load brings is
// what later synchronous loads give; sprites are made from the decoded textures.
TEST_F(BackgroundLoadTest, AssetsLoadedAlreadyAreHandedOverAsTheyAre) {
    auto archive = pack({"a_1", "b_1"});
    ASSERT_TRUE(archive);
    AssetRef<Texture> a = archive->loadAsset<Texture>("a_1");
    std::vector<std::shared_ptr<Asset>> got;
    BackgroundLoad textures =
        archive->loadAllInBackground<Texture>(nullptr, [&](const LoadedAsset& l) { got.push_back(l.asset); });
    textures.wait();
    ASSERT_EQ(got.size(), 2u);
    EXPECT_EQ(got[0].get(), a.get());
    EXPECT_EQ(got[1].get(), archive->loadAsset<Texture>("b_1").get());

    std::vector<std::shared_ptr<Asset>> sprites;
    BackgroundLoad load = archive->loadAllInBackground<Sprite>(
        nullptr, [&](const LoadedAsset& l) { sprites.push_back(l.asset); });
    load.wait();
    ASSERT_EQ(sprites.size(), 2u);
    auto sprite = std::dynamic_pointer_cast<Sprite>(sprites[1]);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->texture(), got[1].get());
}

// A run stepped at its own pace (tests, tours) sees everything at the first poll.
TEST_F(BackgroundLoadTest, WaitingForDecodesHandsOverAtTheFirstPoll) {
    Assets::setWaitForDecodes(true);
    auto archive = pack({"a_1", "b_2", "c_1"}, 128);
    ASSERT_TRUE(archive);
    int calls = 0;
    BackgroundLoad load = archive->loadAllInBackground<Texture>(group, [&](const LoadedAsset&) { ++calls; });
    EXPECT_EQ(calls, 0);
    Assets::poll();
    EXPECT_EQ(calls, 3);
    EXPECT_TRUE(load.finished());
}

TEST_F(BackgroundLoadTest, AnUnloadedArchiveOrAnEmptyOneEndsAtOnce) {
    auto archive = pack({"a_1"});
    ASSERT_TRUE(archive);
    int done = 0;
    BackgroundLoad none = archive->loadAllInBackground<AudioClip>(nullptr, nullptr, [&] { ++done; });
    EXPECT_EQ(none.count(), 0u);
    Assets::poll();
    EXPECT_EQ(done, 1);
    EXPECT_TRUE(none.finished());
    archive->unload(true);
    BackgroundLoad gone = archive->loadAllInBackground<Texture>(nullptr, nullptr, [&] { ++done; });
    EXPECT_FALSE(gone.running());
    EXPECT_EQ(done, 1);
    EXPECT_EQ(logs.errors(), 1) << logs.all();
}

}  // namespace
