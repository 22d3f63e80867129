#pragma once
// Shared set-up of the panorama tests: a headless engine on a content folder of
// its own with the panorama types registered, the blend sky shader known, and
// writers of small face archives and content files.

#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "panorama/register_panorama_types.h"
#include "panorama/switch360.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/camera.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/headless/harness.h"
#include "content_harness.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace panotest {

// A face picture of one flat colour that encodes its period and face, so a
// test reads back which face went where.
inline engine::Color faceColor(int period, int face) {
    return {float(period) / 4.0f, float(face) / 8.0f, 0.5f, 1};
}

inline std::vector<std::uint8_t> faceJpeg(int period, int face, int side = 16) {
    engine::image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    const engine::Color c = faceColor(period, face);
    for (std::size_t i = 0; i < img.rgba.size(); i += 4) {
        img.rgba[i] = std::uint8_t(c.r * 255);
        img.rgba[i + 1] = std::uint8_t(c.g * 255);
        img.rgba[i + 2] = std::uint8_t(c.b * 255);
        img.rgba[i + 3] = 255;
    }
    return engine::image::encodeJpeg(img, 95);
}

class PanoramaScene : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerPanoramaTypes();
        blendShader_ = engine::Shaders::registerShader(Kovra::Switch360::kBlendShader, 1000);
    }
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }

    engine::testing::Harness& h() { return *harness_; }
    const std::string& content() const { return dir_.path(); }

    void write(const std::string& rel, const std::string& text) { dir_.write(rel, text); }
    // A face archive "poi_" + n with six faces per period, named
    // "POI" + poi + "_" + period + "_" + face; extra entries go after them.
    void writeFaceArchive(const std::string& name, int poi, int periods,
                          std::vector<engine::assets::ArchiveEntry> extra = {}) {
        std::vector<engine::assets::ArchiveEntry> entries;
        for (int p = 1; p <= periods; ++p)
            for (int f = 1; f <= 6; ++f)
                entries.push_back(
                    {"POI" + std::to_string(poi) + "_" + std::to_string(p) + "_" + std::to_string(f) + ".jpg",
                     faceJpeg(p, f)});
        for (auto& e : extra) entries.push_back(std::move(e));
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file(name), entries));
    }

    // The panorama scene as the demo builds it, reduced to what the panorama
    // needs: the hub with its refresher, the camera with the blend sky and its
    // blender, and the top bar's title.
    bool loadPanoramaScene(const std::string& extra = {}) {
        write("materials/blend.mat", R"(<material shader="Skybox/6 Sided Blend"/>)");
        return h().loadSceneText(R"(<scene name="Pano360">
          <object name="Managers"><TagManager/><Data360Manager/><XMLRefresher/></object>
          <object name="Main Camera"><Camera skyMaterial="content:materials/blend.mat"/><Switch360/></object>
          <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform/>
            <object name="Title" tag="PoiName"><RectTransform/><Text text="-"/></object>
          </object>)" + extra + "</scene>");
    }
    engine::Material* sky() const {
        auto* cam = engine::testing::findPath("Main Camera")->getComponent<engine::Camera>();
        return cam->skyMaterial.get();
    }

    std::shared_ptr<engine::Material> blendMaterial() {
        return std::make_shared<engine::Material>("blend", blendShader_);
    }

    // The period and face whose colour a slot holds, as "p.f", or "" when empty.
    static std::string slotOf(const engine::Material& m, const std::string& property) {
        const engine::Texture* t = m.getTexture(property).get();
        if (!t) return "";
        const engine::Color c = t->getPixel(t->width() / 2, t->height() / 2);
        return std::to_string(std::lround(c.r * 4)) + "." + std::to_string(std::lround(c.g * 8));
    }

    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
    std::shared_ptr<const engine::Shader> blendShader_;
};

}  // namespace panotest
