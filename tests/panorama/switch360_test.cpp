// The period blend: which period goes into which slot set, the face-name
// pattern, the blend value, and the time-of-day faces.

#include "panorama/change_light.h"
#include "panorama/switch360.h"
#include "panorama_test_support.h"

#include "platform/ui/slider.h"

#include <chrono>
#include <thread>

namespace {

using Kovra::ChangeLight;
using Kovra::Switch360;
using panotest::PanoramaScene;

// Fixture for the period blend. The test pictures are labelled "period.face", so a slot that reads
// "2.3" holds face 3 of period 2, and the checks compare those labels.
class Switch360Test : public PanoramaScene {
protected:
    // A camera with the blend sky and a Switch360 holding every face of the archive.
    Switch360* start(int periods, std::vector<engine::assets::ArchiveEntry> extra = {}) {
        writeFaceArchive("poi_1", 1, periods, std::move(extra));
        EXPECT_TRUE(h().loadSceneText(
            R"(<scene name="Pano360"><object name="Main Camera"><Camera/><Switch360/></object></scene>)"));
        camera_ = engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
        // The sky has to be on the camera before the frame runs, as the blender takes hold of it
        // on its first frame. The faces are handed over afterwards, by filling cubemaps directly.
        camera_->skyMaterial = blendMaterial();
        auto* blender = engine::testing::findPath("Main Camera")->getComponent<Switch360>();
        h().frames(1);
        auto archive = engine::AssetArchive::openFromContent("poi_1");
        for (auto& t : archive->loadAllAssets<engine::Texture>()) blender->cubemaps.push_back(t);
        return blender;
    }
    // Reads one slot set as six labels in face order, with "-" for an empty slot. start has to run
    // first, since camera_ is null until then.
    std::string set(int set) const {
        std::string out;
        for (int face = 1; face <= 6; ++face) {
            if (face > 1) out += " ";
            const std::string s = slotOf(*camera_->skyMaterial, Switch360::faceProperty(face, set));
            out += s.empty() ? "-" : s;
        }
        return out;
    }
    engine::Camera* camera_ = nullptr;
};

// Period n goes into set 1 and period n + 1 into set 2. The steps run in order on one blender:
// updatePano(3) finds no period 4, so set 2 still holds period 3 from the second step.
TEST_F(Switch360Test, ThreePeriodsFillTheSlotSetsPairByPair) {
    Switch360* s = start(3);
    struct Step {
        int epoque;
        const char* set1;
        const char* set2;
    };
    // The last step replaces set 1 and leaves set 2 as the step before left it.
    const Step steps[] = {
        {1, "1.1 1.2 1.3 1.4 1.5 1.6", "2.1 2.2 2.3 2.4 2.5 2.6"},
        {2, "2.1 2.2 2.3 2.4 2.5 2.6", "3.1 3.2 3.3 3.4 3.5 3.6"},
        {3, "3.1 3.2 3.3 3.4 3.5 3.6", "3.1 3.2 3.3 3.4 3.5 3.6"},
    };
    for (const Step& step : steps) {
        s->updatePano(step.epoque);
        EXPECT_EQ(set(1), step.set1) << "updatePano(" << step.epoque << ")";
        EXPECT_EQ(set(2), step.set2) << "updatePano(" << step.epoque << ")";
    }
}

// The same pairing with 0: set 1 would need period 0, which has no faces and so leaves it empty,
// while set 2 gets period 0 + 1 = 1.
TEST_F(Switch360Test, PeriodZeroFillsOnlySetTwoWithPeriodOne) {
    Switch360* s = start(2);
    s->updatePano(0);
    EXPECT_EQ(set(1), "- - - - - -");
    EXPECT_EQ(set(2), "1.1 1.2 1.3 1.4 1.5 1.6");
}

TEST_F(Switch360Test, FacesNamedOutsideThePatternNeverReachASlot) {
    // Face 7, a period part without a digit, and a face part that is no number:
    // only the last is reported, as the blender parses the face of a matching period.
    std::vector<engine::assets::ArchiveEntry> odd;
    odd.push_back({"POI1_1_7.jpg", panotest::faceJpeg(3, 7)});
    odd.push_back({"POIx_1.jpg", panotest::faceJpeg(3, 1)});
    odd.push_back({"POI1_1_front.jpg", panotest::faceJpeg(3, 2)});
    Switch360* s = start(1, std::move(odd));
    // updatePano(1) meets the odd names like this: "POI1_1_7" belongs to period 1, but 7 is
    // outside 1 to 6; "POIx_1" has no period and is passed over; "POI1_1_front" matches period 1,
    // so its face part is parsed and reported, once.
    h().clearLog();
    s->updatePano(1);
    EXPECT_EQ(set(1), "1.1 1.2 1.3 1.4 1.5 1.6");
    EXPECT_EQ(h().countLogged("the texture name is not well formated"), 1);
}

TEST(Switch360Names, PeriodAndFaceOfANameFollowThePattern) {
    struct Case {
        const char* name;
        int period;
        bool isFace;
    };
    // The period is the digit that ends the part before the last underscore, and the face is what
    // follows it: "a_b_c1_5" gives "c1", so period 1, and face 5. With no such digit the period is
    // -1, as for "POI1_x_1". A valid period alone does not make a face name: "POI1_1_7" has period
    // 1 but a face out of range.
    const Case cases[] = {
        {"POI1_2_3", 2, true},   {"anything3_6", 3, true}, {"a_b_c1_5", 1, true}, {"POI1_1_7", 1, false},
        {"POI1_x_1", -1, false}, {"single", -1, false},    {"_1", -1, false},     {"POI1_1_", 1, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Switch360::periodOf(c.name), c.period) << c.name;
        EXPECT_EQ(Switch360::isFaceName(c.name), c.isFace) << c.name;
    }
    EXPECT_EQ(Switch360::faceOf("POI1_2_3"), 3);
}

TEST_F(Switch360Test, BlendIsZeroAfterTheFirstFrameAndFollowsUpdateBlend) {
    Switch360* s = start(2);
    EXPECT_EQ(camera_->skyMaterial->getFloat(Switch360::kBlendProperty), 0.0f);
    s->UpdateBlend(0.25f);
    EXPECT_FLOAT_EQ(camera_->skyMaterial->getFloat(Switch360::kBlendProperty), 0.25f);
    // Taking the sky away must not lose the blend: resetPanoSkybox brings the material back with
    // 0.25 still on it.
    s->setDefaultSkybox();
    EXPECT_FALSE(camera_->skyMaterial);
    s->resetPanoSkybox();
    EXPECT_FLOAT_EQ(camera_->skyMaterial->getFloat(Switch360::kBlendProperty), 0.25f);
}

TEST_F(Switch360Test, TheSameBlendAgainLeavesTheMaterialAsItWas) {
    // A dial resting on a selected period button hands the blend over every
    // frame: the sky must not count as changed (and be drawn again) for it.
    Switch360* s = start(2);
    s->UpdateBlend(0.5f);
    // The revision moves on when the material changes. Equal revisions around the second call show
    // that writing the same value was not counted, and 0.75 shows that a real change still is.
    const auto revision = camera_->skyMaterial->revision();
    s->UpdateBlend(0.5f);
    EXPECT_EQ(camera_->skyMaterial->revision(), revision);
    s->UpdateBlend(0.75f);
    EXPECT_NE(camera_->skyMaterial->revision(), revision);
}

TEST_F(PanoramaScene, UpdateBlendBeforeTheFirstFrameDoesNothing) {
    ASSERT_TRUE(h().loadSceneText(
        R"(<scene name="Pano360"><object name="Main Camera"><Camera/><Switch360/></object></scene>)"));
    auto* cam = engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
    auto material = blendMaterial();
    material->setFloat(Switch360::kBlendProperty, 0.7f);
    cam->skyMaterial = material;
    engine::testing::findPath("Main Camera")->getComponent<Switch360>()->UpdateBlend(0.3f);
    EXPECT_FLOAT_EQ(material->getFloat(Switch360::kBlendProperty), 0.7f);
    h().frames(1);
    EXPECT_FLOAT_EQ(material->getFloat(Switch360::kBlendProperty), 0.0f);
}

TEST(ChangeLightTime, SliderValueOfEveryHour) {
    // The hours fall into uneven bands: 0-2 give 1, 3-4 give 2, 5-6 give 3, 7-9 give 4, 10-12 give
    // 5, 13-14 give 6, 15-17 give 7 and 18-23 give 8. The value taken from the clock depends on
    // when the test runs, so only its range is checked.
    const int expected[24] = {1, 1, 1, 2, 2, 3, 3, 4, 4, 4, 5, 5, 5, 6, 6, 7, 7, 7, 8, 8, 8, 8, 8, 8};
    for (int hour = 0; hour < 24; ++hour)
        EXPECT_EQ(ChangeLight::sliderValueForHour(hour), expected[hour]) << hour;
    const int now = ChangeLight::timeToSliderValue();
    EXPECT_GE(now, 1);
    EXPECT_LE(now, 8);
}

class ChangeLightTest : public PanoramaScene {
protected:
    void SetUp() override {
        PanoramaScene::SetUp();
        // The POI number is part of the archive and face names, so it must be set before a load:
        // POI 3 with slider value 2 reads "POI_3_2" and its faces "POI3_2_1" to "POI3_2_6". Of the
        // slider's values 1 to 8, only 1 and 2 have an archive here.
        Data360Manager::POInum = 3;
        for (int v = 1; v <= 2; ++v) {
            std::vector<engine::assets::ArchiveEntry> faces;
            for (int f = 1; f <= 6; ++f)
                faces.push_back({"POI3_" + std::to_string(v) + "_" + std::to_string(f) + ".jpg",
                                 panotest::faceJpeg(v, f)});
            ASSERT_TRUE(engine::assets::writeArchive(dir_.file("POI_3_" + std::to_string(v) + ".assetbundle"),
                                                     faces));
        }
        ASSERT_TRUE(h().loadSceneText(R"(<scene name="Pano360">
          <object name="Main Camera"><Camera/></object>
          <object name="Cadran"><object name="Panel"><object name="Light">
            <Slider minValue="1" maxValue="8" wholeNumbers="true"/>
            <ChangeLight><chantName><item>chant1</item><item>chant2</item></chantName></ChangeLight>
          </object></object></object>
        </scene>)"));
        camera_ = engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
        camera_->skyMaterial = blendMaterial();
        light_ = engine::testing::findPath("Cadran/Panel/Light")->getComponent<ChangeLight>();
        slider_ = engine::testing::findPath("Cadran/Panel/Light")->getComponent<engine::Slider>();
    }
    engine::Camera* camera_ = nullptr;
    ChangeLight* light_ = nullptr;
    engine::Slider* slider_ = nullptr;
};

TEST_F(ChangeLightTest, FirstFrameHidesTheSundialAndLoadLightFillsSetTwo) {
    h().frames(1);
    // The outermost object and the light itself are hidden; the panel between them keeps its own
    // flag on, so showing the light again takes both of the others.
    EXPECT_FALSE(engine::testing::findPath("Cadran")->activeSelf());
    EXPECT_FALSE(engine::testing::findPath("Cadran/Panel/Light")->activeSelf());
    EXPECT_TRUE(engine::testing::findPath("Cadran/Panel")->activeSelf());

    slider_->setValue(2);
    light_->loadLight();
    for (int f = 1; f <= 6; ++f)
        EXPECT_EQ(slotOf(*camera_->skyMaterial, Switch360::faceProperty(f, 2)), "2." + std::to_string(f))
            << f;
    EXPECT_EQ(slotOf(*camera_->skyMaterial, Switch360::faceProperty(1, 1)), "");
    EXPECT_TRUE(ChangeLight::playOnCadranAppear);
    EXPECT_TRUE(h().logged("plyaing one hsot "));
    EXPECT_EQ(h().countLogged("loading " + content() + "/POI_3_2"), 6);
    // The chant archive is missing: one line names it, the faces are there anyway.
    EXPECT_TRUE(h().logged("chant2.assetbundle"));

    // A new value unloads the faces of the old one. The test holds the old
    // archive, so its address cannot be handed to the new one.
    const engine::AssetRef<engine::AssetArchive> held = ChangeLight::currentSkybox;
    engine::AssetArchive* const first = held.shared().get();
    ASSERT_TRUE(first && first->isOpen());
    const engine::AssetRef<engine::Texture> oldFace = first->loadAsset<engine::Texture>("POI3_2_3");
    ASSERT_TRUE(oldFace);
    slider_->setValue(1);
    light_->loadLight();
    EXPECT_EQ(slotOf(*camera_->skyMaterial, Switch360::faceProperty(3, 2)), "1.3");
    // held keeps the archive object alive, so first may still be asked here. The archive is closed
    // even though something still refers to it.
    EXPECT_FALSE(first->isOpen());
    EXPECT_FALSE(oldFace) << "the old faces are unloaded with their archive";
    ASSERT_TRUE(ChangeLight::currentSkybox);
    EXPECT_NE(ChangeLight::currentSkybox.get(), first);
    EXPECT_TRUE(ChangeLight::currentSkybox->isOpen());
}

TEST_F(ChangeLightTest, BackgroundLoadChangesOnlyTheFrontFace) {
    h().frames(1);
    // A full load of value 1 first fills all six faces of set 2, which gives the checks something
    // to compare: afterwards face 1 reads "2.1" and face 2 still reads "1.2".
    slider_->setValue(1);
    light_->loadLight();
    slider_->setValue(2);
    // The light's object is hidden by now; the sequence runs on a visible one.
    engine::testing::findPath("Cadran")->setActive(true);
    engine::testing::findPath("Cadran/Panel/Light")->setActive(true);
    light_->startLoadPanoAsync();
    // The archive opens on a worker thread: frames go on meanwhile.
    EXPECT_TRUE(h().runUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return h().logged("loading asset POI_3_2_1");
        },
        2000));
    // The awaited line tells that the asset is being loaded, not that the face is in its slot; two
    // more frames let the sequence get that far.
    h().frames(2);
    EXPECT_EQ(slotOf(*camera_->skyMaterial, Switch360::faceProperty(1, 2)), "2.1");
    EXPECT_EQ(slotOf(*camera_->skyMaterial, Switch360::faceProperty(2, 2)), "1.2");
}

}  // namespace
