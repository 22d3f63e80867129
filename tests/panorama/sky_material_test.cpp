// Ready-made sky materials: from an archive of the content folder, from a
// download through the archive cache, and the fixed sample sky; shaders are
// bound again by name.

#include "panorama/sky_material.h"
#include "panorama_test_support.h"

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
