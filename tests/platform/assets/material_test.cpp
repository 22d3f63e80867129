#include "asset_test_util.h"

#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/assets/shader.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"

#include <filesystem>
#include <fstream>

using namespace engine;
using namespace assets_test;

namespace {

class MaterialTest : public AssetTest {};

const char* kSkyMat = R"(<material shader="Skybox/Blend6" renderQueue="1000">
  <float name="_Blend" value="0.25"/>
  <color name="_Tint" value="0.5 0.5 0.5"/>
  <vector name="_Rotation" value="0 90 0 1"/>
  <texture name="_FrontTex1" value="POI1_1_1"/>
  <texture name="_FrontTex2" value="faces/POI1_2_1.jpg"/>
</material>)";

TEST_F(MaterialTest, LoadsPropertiesAndTexturesOfTheSameArchive) {
    Shaders::registerShader("Skybox/Blend6", 1000);
    ASSERT_TRUE(assets::writeArchive(dir / "poi_1.assetbundle",
                                     {
                                         {"POI_1.mat", textBytes(kSkyMat)},
                                         {"faces/POI1_1_1.jpg", solidJpeg(8, 8, {255, 0, 0, 255})},
                                         {"faces/POI1_2_1.jpg", solidJpeg(8, 8, {0, 0, 255, 255})},
                                     }));
    auto archive = AssetArchive::open(dir / "poi_1.assetbundle");
    ASSERT_TRUE(archive);
    auto mat = archive->loadAsset<Material>("POI_1.mat");
    ASSERT_TRUE(mat) << logs.all();
    EXPECT_EQ(mat->name(), "POI_1");
    EXPECT_EQ(mat->shaderName(), "Skybox/Blend6");
    EXPECT_EQ(mat->shader().get(), Shaders::find("Skybox/Blend6").get());
    EXPECT_EQ(mat->renderQueue(), 1000);
    EXPECT_FLOAT_EQ(mat->getFloat("_Blend"), 0.25f);
    EXPECT_EQ(mat->getColor("_Tint"), (Color{0.5f, 0.5f, 0.5f, 1}));
    EXPECT_EQ(mat->getVector("_Rotation"), (Vec4{0, 90, 0, 1}));
    ASSERT_TRUE(mat->getTexture("_FrontTex1"));
    EXPECT_EQ(mat->getTexture("_FrontTex1")->name(), "POI1_1_1");
    // The material's texture is the archive's texture, not a copy.
    EXPECT_EQ(mat->getTexture("_FrontTex2").get(), archive->loadAsset<Texture>("POI1_2_1").get());
    EXPECT_FALSE(mat->hasProperty("_Missing"));
    EXPECT_EQ(logs.errors() + logs.warnings(), 0) << logs.all();
    // Unloading the archive with its assets takes the material's textures too.
    AssetRef<Texture> front = mat->getTexture("_FrontTex1");
    archive->unload(true);
    EXPECT_FALSE(mat);
    EXPECT_FALSE(front);
}

TEST_F(MaterialTest, SetGetAndQueueFallBackToTheShader) {
    auto shader = Shaders::registerShader("UI/Default", 3000);
    Material m("m", shader);
    EXPECT_EQ(m.renderQueue(), 3000);
    m.setRenderQueue(2450);
    EXPECT_EQ(m.renderQueue(), 2450);
    const auto rev = m.revision();
    m.setFloat("_Blend", 1);
    m.setColor("_Color", Color{1, 0, 0, 0.5f});
    EXPECT_GT(m.revision(), rev);
    const auto changed = m.revision();
    m.setFloat("_Blend", 1);
    m.setColor("_Color", Color{1, 0, 0, 0.5f});
    EXPECT_EQ(m.revision(), changed) << "the same values again change nothing to draw";
    EXPECT_TRUE(m.hasFloat("_Blend"));
    EXPECT_TRUE(m.hasProperty("_Color"));
    EXPECT_EQ(m.getColor("_Other"), Color::white());
    auto copy = m.clone("copy");
    copy->setFloat("_Blend", 0);
    EXPECT_FLOAT_EQ(m.getFloat("_Blend"), 1);
    EXPECT_EQ(copy->renderQueue(), 2450);
}

TEST_F(MaterialTest, UnknownShaderLogsOneLineAndLoadsNothing) {
    ASSERT_TRUE(
        assets::writeArchive(dir / "mats", {{"a.mat", textBytes(R"(<material shader="Nope/Missing"/>)")}}));
    EXPECT_FALSE(AssetArchive::open(dir / "mats")->loadAsset<Material>("a"));
    EXPECT_EQ(logs.errors(), 1) << logs.all();
    EXPECT_TRUE(logs.all().find("unknown shader 'Nope/Missing'") != std::string::npos) << logs.all();
}

TEST_F(MaterialTest, BadValuesAreWarnedAndTheRestLoads) {
    Shaders::registerShader("S");
    const char* text = R"(<material shader="S" renderQueue="x">
      <float name="_A" value="1,5"/>
      <float name="_B" value="2.5"/>
      <texture name="_T" value="nowhere"/>
    </material>)";
    std::vector<std::string> warnings;
    std::string error;
    auto m = Material::parse(
        "m", text, [](std::string_view) { return nullptr; }, &error, &warnings);
    ASSERT_TRUE(m) << error;
    EXPECT_FALSE(m->hasFloat("_A"));
    EXPECT_FLOAT_EQ(m->getFloat("_B"), 2.5f);
    EXPECT_EQ(warnings.size(), 3u);
    for (const char* bad : {"<material", "<other shader=\"S\"/>", "<material/>"}) {
        EXPECT_FALSE(Material::parse("m", bad, nullptr, &error)) << bad;
        EXPECT_FALSE(error.empty());
    }
}

TEST_F(MaterialTest, ItsIssuesComeBackWithTheirFileAndLine) {
    Shaders::registerShader("S");
    using L = log::Level;
    struct Case {
        const char* text;
        bool read;
        std::vector<ReadIssue> issues;
    };
    const Case cases[] = {
        {"\n<material shader=\"Nobody\"/>", false, {{"m.mat", 2, "unknown shader 'Nobody'", L::Error}}},
        {"<material\n\n", false, {{"m.mat", 2, "malformed XML (", L::Error}}},
        {"<material shader=\"S\">\n<float name=\"_A\" value=\"1,5\"/>\n<texture name=\"_T\" "
         "value=\"nowhere\"/>\n<float value=\"1\"/></material>",
         true,
         {{"m.mat", 2, "float _A: '1,5' is not a number", L::Warning},
          {"m.mat", 3, "texture 'nowhere' of _T not found", L::Warning},
          {"m.mat", 4, "<float> without a name", L::Warning}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReadResult read("m.mat");
        EXPECT_EQ(Material::parse(
                      "m", c.text, [](std::string_view) { return nullptr; }, read) != nullptr,
                  c.read);
        ASSERT_EQ(read.issues.size(), c.issues.size()) << read.text();
        for (std::size_t i = 0; i < c.issues.size(); ++i) {
            EXPECT_EQ(read.issues[i].line, c.issues[i].line) << read.issues[i];
            EXPECT_EQ(read.issues[i].level, c.issues[i].level) << read.issues[i];
            EXPECT_EQ(read.issues[i].message.rfind(c.issues[i].message, 0), 0u) << read.issues[i];
        }
    }
}

}  // namespace

TEST(CameraSky, SceneFilesSetTheSkyMaterial) {
    engine::testing::Harness h;
    engine::registerAssetTypes();
    const auto dir = std::filesystem::path(h.dataDir()) / "content";
    std::filesystem::create_directories(dir);
    std::ofstream(dir / "sky.mat")
        << R"(<material shader="Skybox/6 Sided"><float name="_Blend" value="0.5"/></material>)";
    engine::Settings::set("content_dir", dir.string());
    engine::Shaders::registerShader("Skybox/6 Sided");
    engine::assets::install();
    ASSERT_TRUE(h.loadSceneText(
        R"(<scene name="S"><object name="Cam"><Camera skyMaterial="content:sky.mat"/></object></scene>)"));
    auto* cam = h.find("Cam")->getComponent<engine::Camera>();
    ASSERT_TRUE(cam->skyMaterial);
    EXPECT_EQ(cam->skyMaterial->shaderName(), "Skybox/6 Sided");
}
