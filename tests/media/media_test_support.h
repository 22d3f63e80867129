#pragma once
// Shared set-up of the media panel tests: a headless engine on a content folder
// of its own with the media types registered, writers of content files, of
// picture archives ("image/" + name holding the picture name.png) and of
// template archives, and the error lines logged.

#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "media/register_media_types.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/headless/harness.h"
#include "content_harness.h"
#include "log_lines.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace mediatest {

// A picture of one colour, PNG.
inline std::vector<std::uint8_t> picturePng(int width, int height) {
    engine::image::Image img;
    img.width = width;
    img.height = height;
    img.rgba.assign(std::size_t(width) * height * 4, 200);
    return engine::image::encodePng(img);
}

class MediaScene : public ::testing::Test {
protected:
    void SetUp() override {
        harness_ = vestige::testing::contentHarness(dir_.path());
        registerMediaTypes();
    }
    void TearDown() override {
        harness_.reset();
        engine::Assets::unloadEverything();
    }

    engine::testing::Harness& h() { return *harness_; }

    void write(const std::string& rel, const std::string& text) { dir_.write(rel, text); }
    // The archive "image/" + name with the picture `name`.png.
    void writePicture(const std::string& name, int width = 40, int height = 20) {
        std::filesystem::create_directories(dir_.file("image"));
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("image/" + name),
                                                 {{name + ".png", picturePng(width, height)}}));
    }
    void writeArchive(const std::string& rel,
                      const std::vector<std::pair<std::string, std::string>>& entries) {
        const std::filesystem::path p = std::filesystem::path(dir_.path()) / rel;
        std::filesystem::create_directories(p.parent_path());
        std::vector<engine::assets::ArchiveEntry> out;
        for (const auto& [name, text] : entries) out.push_back({name, {text.begin(), text.end()}});
        ASSERT_TRUE(engine::assets::writeArchive(p.string(), out));
    }

    // Error and warning lines logged since the last clear.
    static std::vector<std::string> problems() { return vestige::testing::loggedProblems(); }

    vestige::testing::TempDir dir_;
    std::unique_ptr<engine::testing::Harness> harness_;
};

}  // namespace mediatest
