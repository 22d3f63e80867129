// The panorama's faces decoding while frames go on: period 1 shows as soon as
// its faces are in, the other periods follow and reach the slots the dial
// shows, leaving the POI before they are in cancels them, and a broken face
// decoded in the background is reported once.
//
// The decodes run for real on the asset library's worker threads; a hook of the
// library holds the faces of chosen periods back, so each test sees the moment
// it is about.

#include "panorama/pano.h"
#include "panorama_test_support.h"

#include "platform/assets/background_load.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <set>
#include <thread>

namespace {

using Kovra::Pano;
using Kovra::Switch360;
using panotest::PanoramaScene;

class PanoFacesTest : public PanoramaScene {
protected:
    void SetUp() override {
        PanoramaScene::SetUp();
        // The frames of these tests do not wait for the decodes.
        engine::Assets::setWaitForDecodes(false);
        engine::assets_detail::setBeforeBackgroundDecode([this](std::string_view face) {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return !held_.count(Switch360::periodOf(face)); });
        });
    }
    void TearDown() override {
        release({1, 2, 3});
        engine::assets_detail::setBeforeBackgroundDecode(nullptr);
        PanoramaScene::TearDown();
        EXPECT_EQ(engine::assets_detail::backgroundLoadsInFlight(), 0u);
    }
    void hold(std::set<int> periods) {
        std::lock_guard lock(mutex_);
        held_ = std::move(periods);
    }
    void release(const std::set<int>& periods) {
        {
            std::lock_guard lock(mutex_);
            for (int p : periods) held_.erase(p);
        }
        changed_.notify_all();
    }
    // Frames, as a frame loop runs them, until `done` holds (a few seconds at most).
    bool framesUntil(const std::function<bool()>& done) {
        for (int i = 0; i < 5000; ++i) {
            if (done()) return true;
            h().frames(1);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    Pano* enter(int poi, int periods) {
        std::string xml = "<Pano><nom>Cour</nom>";
        for (int p = 1; p <= periods; ++p) xml += "<epoque>" + std::to_string(p) + "</epoque>";
        write("POI" + std::to_string(poi) + "/Pano.xml",
              xml + "<assetbundle>" + std::to_string(poi) + "</assetbundle></Pano>");
        Data360Manager::POInum = poi;
        EXPECT_TRUE(loadPanoramaScene());
        h().frames(2);
        engine::SceneObject* o = engine::testing::findPath("Pano");
        return o ? o->getComponent<Pano>() : nullptr;
    }
    // "p.f" of every face of a slot set, as in "1.1 1.2 … 1.6".
    std::string set(int s) const {
        std::string out;
        for (int f = 1; f <= 6; ++f)
            out += (f > 1 ? " " : "") + slotOf(*sky(), Switch360::faceProperty(f, s));
        return out;
    }
    static std::string period(int p) {
        std::string out;
        for (int f = 1; f <= 6; ++f) out += (f > 1 ? " " : "") + std::to_string(p) + "." + std::to_string(f);
        return out;
    }
    // Error lines about the faces (the scene has no picto templates either).
    int faceErrors() {
        int n = 0;
        for (const auto& l : h().log())
            n += l.level == engine::log::Level::Error &&
                 (l.text.find("poi_2") != std::string::npos || l.text.find("POI2_") != std::string::npos);
        return n;
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::set<int> held_;
};

TEST_F(PanoFacesTest, PeriodOneShowsAsSoonAsItsFacesAreInAndTheOthersFollow) {
    writeFaceArchive("poi_2", 2, 3);
    hold({2, 3});
    Pano* pano = enter(2, 3);
    ASSERT_TRUE(pano);
    ASSERT_TRUE(framesUntil([&] { return set(1) == period(1); }));
    // First sight: period 1 in set 1, and in set 2 too while period 2 decodes
    // (the dial turned now shows period 1, not black).
    EXPECT_EQ(set(2), period(1));
    EXPECT_TRUE(pano->facesLoading());
    EXPECT_EQ(Switch360::instance->cubemaps.size(), 6u);
    EXPECT_EQ(Switch360::instance->loadingPeriods, (std::set<int>{2, 3}));

    release({2});
    ASSERT_TRUE(framesUntil([&] { return set(2) == period(2); }));
    EXPECT_EQ(set(1), period(1));
    // The dial reaches the pair 2-3 while period 3 decodes: set 2 lends period 2.
    Switch360::instance->updatePano(2);
    EXPECT_EQ(set(1), period(2));
    EXPECT_EQ(set(2), period(2));

    release({3});
    ASSERT_TRUE(framesUntil([&] { return !pano->facesLoading(); }));
    // Period 3 goes into the slots the dial shows now.
    EXPECT_EQ(set(1), period(2));
    EXPECT_EQ(set(2), period(3));
    EXPECT_EQ(Switch360::instance->cubemaps.size(), 18u);
    EXPECT_TRUE(Switch360::instance->loadingPeriods.empty());
    EXPECT_TRUE(h().logged("panorama: poi_2: 18 faces of 3 periods, period 1 showing"));
    EXPECT_EQ(faceErrors(), 0);
}

// Leaving the POI (the map, another POI) while faces decode: the decoding
// stops, nothing reaches the next scene, nothing is left behind.
TEST_F(PanoFacesTest, LeavingThePoiWhileItsFacesDecodeCancelsThem) {
    for (const std::set<int>& heldBack : {std::set<int>{2}, std::set<int>{1, 2}}) {
        writeFaceArchive("poi_2", 2, 2);
        hold(heldBack);
        Pano* pano = enter(2, 2);
        ASSERT_TRUE(pano);
        if (!heldBack.count(1)) {
            ASSERT_TRUE(framesUntil([&] { return set(1) == period(1); }));
        }
        EXPECT_TRUE(pano->facesLoading());
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="SCENE_PLAN">
          <object name="Main Camera"><Camera/></object></scene>)"));
        // What the hub kept across the load does after it: the POI's archives go.
        for (auto& archive : Data360Manager::AssetToUnload)
            if (engine::AssetArchive* a = archive.get()) a->unload(true);
        Data360Manager::AssetToUnload.clear();
        h().frames(1);
        release({1, 2});
        EXPECT_TRUE(framesUntil([] { return engine::assets_detail::backgroundLoadsInFlight() == 0; }));
        EXPECT_FALSE(Switch360::instance);
        EXPECT_FALSE(engine::AssetArchive::findOpen(dir_.file("poi_2")));
        EXPECT_EQ(faceErrors(), 0);
    }
}

TEST_F(PanoFacesTest, ABrokenFaceDecodedInTheBackgroundIsReportedOnce) {
    std::vector<engine::assets::ArchiveEntry> entries;
    for (int p = 1; p <= 2; ++p)
        for (int f = 1; f <= 6; ++f) {
            auto jpeg = panotest::faceJpeg(p, f);
            if (p == 2 && f == 4) jpeg.resize(jpeg.size() / 2);
            entries.push_back({"POI2_" + std::to_string(p) + "_" + std::to_string(f) + ".jpg", jpeg});
        }
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("poi_2"), entries));
    Pano* pano = enter(2, 2);
    ASSERT_TRUE(pano);
    ASSERT_TRUE(framesUntil([&] { return !pano->facesLoading(); }));
    h().frames(3);
    EXPECT_EQ(faceErrors(), 1);
    EXPECT_TRUE(h().logged("'POI2_2_4.jpg' from asset archive poi_2"));
    // The period is shown without its broken face; that slot keeps what it held.
    EXPECT_EQ(set(1), period(1));
    EXPECT_EQ(set(2), "2.1 2.2 2.3 1.4 2.5 2.6");
    EXPECT_TRUE(h().logged("panorama: poi_2: 11 faces of 2 periods"));
}

}  // namespace
