// Ready-made sky materials: from an archive of the content folder, from a
// download through the archive cache, and the fixed sample sky; shaders are
// bound again by name.

#include "panorama/sky_material.h"
#include "panorama_test_support.h"

#include "platform/audio/audio_source.h"

#include <chrono>
#include <thread>

namespace {

using Kovra::ChangeSkybox;
using panotest::PanoramaScene;

class SkyMaterialTest : public PanoramaScene {
protected:
    // An archive holding the material `mat` (blend sky, face 1 of set 1 from the
    // archive's own picture) and that picture.
    void writeSkyArchive(const std::string& file, const std::string& mat) {
        const std::string text =
            R"(<material shader="Skybox/6 Sided Blend"><texture name="_FrontTex1" value="face"/></material>)";
        ASSERT_TRUE(engine::assets::writeArchive(
            dir_.file(file), {{mat, {text.begin(), text.end()}}, {"face.jpg", panotest::faceJpeg(2, 5)}}));
    }
    engine::Camera* camera() const {
        return engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
    }
};

TEST_F(SkyMaterialTest, ContentFolderArchiveBecomesTheSky) {
    writeSkyArchive("poi_5.assetbundle", "POI_5.mat");
    ASSERT_TRUE(loadPanoramaScene(R"(<object name="Sky"><ChangeSkybox url=""/></object>)"));
    h().frames(1);
    auto* changer = engine::testing::findPath("Sky")->getComponent<ChangeSkybox>();
    EXPECT_TRUE(changer->CamMat);
    Data360Manager::AssetToUnload.clear();
    changer->loadSkybox(5);
    ASSERT_TRUE(camera()->skyMaterial);
    EXPECT_EQ(camera()->skyMaterial->name(), "POI_5");
    EXPECT_EQ(slotOf(*camera()->skyMaterial, "_FrontTex1"), "2.5");
    EXPECT_EQ(Data360Manager::AssetToUnload.size(), 1u);

    // A missing archive is named and the sky stays.
    changer->loadSkybox(6);
    EXPECT_TRUE(h().logged("poi_6.assetbundle"));
    EXPECT_EQ(camera()->skyMaterial->name(), "POI_5");
}

TEST_F(SkyMaterialTest, DownloadedArchiveBecomesTheSkyThroughTheCache) {
    writeSkyArchive("remote/sky.zip", "POI_1.mat");
    ASSERT_TRUE(loadPanoramaScene(R"(<object name="Sky"><ChangeSkybox url="file://)" +
                                  dir_.file("remote/sky.zip") + R"("/></object>)"));
    EXPECT_TRUE(h().runUntil(
        [&] {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            return camera()->skyMaterial && camera()->skyMaterial->name() == "POI_1";
        },
        3000));
    EXPECT_EQ(slotOf(*camera()->skyMaterial, "_FrontTex1"), "2.5");
    EXPECT_TRUE(
        std::filesystem::exists(engine::AssetArchive::cachePath("file://" + dir_.file("remote/sky.zip"), 1)));
}

// A mono 16-bit WAV of `frames` silent frames at 22050 Hz.
std::vector<std::uint8_t> silentWav(std::uint32_t frames) {
    std::vector<std::uint8_t> b;
    auto text = [&](const char* s) { b.insert(b.end(), s, s + 4); };
    auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) b.push_back(std::uint8_t(v >> (8 * i)));
    };
    auto u16 = [&](std::uint16_t v) {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    };
    text("RIFF");
    u32(36 + frames * 2);
    text("WAVE");
    text("fmt ");
    u32(16);
    u16(1);  // PCM
    u16(1);  // mono
    u32(22050);
    u32(22050 * 2);
    u16(2);
    u16(16);
    text("data");
    u32(frames * 2);
    b.resize(b.size() + frames * 2, 0);
    return b;
}

TEST_F(SkyMaterialTest, SampleSkyAndItsCommentaryOnTheMainAudioSource) {
    writeSkyArchive("POI.assetbundle", "POI_1.mat");
    // WAV data under the clip's MP3 name: sounds are decoded by what they hold.
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("Audio.assetbundle"),
                                             {{"FR_TOR0_audio1.mp3", silentWav(22050)}}));
    ASSERT_TRUE(loadPanoramaScene(R"(<object name="Sample"><LoadCameraSkybox/></object>)"));
    auto* source = engine::testing::findPath("Main Camera")->addComponent<engine::AudioSource>();
    h().frames(2);
    ASSERT_TRUE(camera()->skyMaterial);
    EXPECT_EQ(camera()->skyMaterial->name(), "POI_1");
    ASSERT_TRUE(source->clip());
    EXPECT_EQ(source->clip()->name(), "FR_TOR0_audio1");
    EXPECT_TRUE(source->isPlaying());
}

TEST_F(SkyMaterialTest, SampleSkyAndItsMissingCommentary) {
    writeSkyArchive("POI.assetbundle", "POI_1.mat");
    ASSERT_TRUE(loadPanoramaScene(R"(<object name="Sample"><LoadCameraSkybox/></object>)"));
    h().frames(2);
    ASSERT_TRUE(camera()->skyMaterial);
    EXPECT_EQ(camera()->skyMaterial->name(), "POI_1");
    EXPECT_TRUE(h().logged("Audio.assetbundle"));
}

TEST_F(PanoramaScene, ShaderIsBoundAgainByName) {
    auto old = engine::Shaders::find(Kovra::Switch360::kBlendShader);
    auto material = std::make_shared<engine::Material>("m", old);
    engine::Shaders::clear();
    auto fresh = engine::Shaders::registerShader(Kovra::Switch360::kBlendShader, 1000);
    Kovra::rebindShader(*material);
    EXPECT_EQ(material->shader(), fresh);
    // A name nobody knows leaves the material as it was.
    engine::Shaders::clear();
    Kovra::rebindShader(*material);
    EXPECT_EQ(material->shader(), fresh);
    engine::Shaders::registerShader(Kovra::Switch360::kBlendShader, 1000);
}

}  // namespace
