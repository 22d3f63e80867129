// Sprite settings beside a picture (`<name>.sprite`): the border that sliced
// images keep, the pivot and the texel density, read from archives and from
// the content folder; bad values give one warning naming the file and leave
// the sprite usable with the defaults for them.
#include "asset_test_util.h"

#include "platform/assets/asset_archive.h"
#include "platform/assets/sprite.h"

using namespace engine;
using namespace assets_test;

namespace {

class SpriteSettingsTest : public AssetTest {};

TEST_F(SpriteSettingsTest, TheSettingsFileBesideAPictureGivesItsSpriteBorderPivotAndDensity) {
    ASSERT_TRUE(assets::writeArchive(
        dir / "ui",
        {{"frames/panel.png", solidPng(64, 48, {255, 255, 255, 255})},
         {"frames/panel.sprite",
          textBytes(
              R"(<sprite border="12 8 10 6" pivot="0 1" pixelsPerUnit="200" filterMode="trilinear"/>)")},
         {"frames/plain.png", solidPng(16, 16, {0, 0, 0, 255})}}));
    auto archive = AssetArchive::open(dir / "ui");
    auto panel = archive->loadAsset<Sprite>("panel");
    ASSERT_TRUE(panel);
    EXPECT_EQ(panel->border(), (Vec4{12, 8, 10, 6}));
    EXPECT_TRUE(panel->hasBorder());
    EXPECT_EQ(panel->pivot(), (Vec2{0, 1}));
    EXPECT_EQ(panel->pixelsPerUnit(), 200.0f);
    EXPECT_EQ(panel->rect(), (Rect{0, 0, 64, 48}));
    ASSERT_TRUE(panel->texture());
    EXPECT_EQ(panel->texture()->filterMode, FilterMode::Trilinear) << "mipmapped when drawn";
    // A picture without a settings file has none of it.
    auto plain = archive->loadAsset<Sprite>("frames/plain.png");
    ASSERT_TRUE(plain);
    EXPECT_FALSE(plain->hasBorder());
    EXPECT_EQ(plain->pixelsPerUnit(), 100.0f);
    EXPECT_EQ(plain->texture()->filterMode, FilterMode::Bilinear);
    // The settings file is not an asset of its own: the archive's sprites are
    // its two pictures.
    EXPECT_EQ(archive->loadAllAssets<Sprite>().size(), 2u);
    EXPECT_EQ(logs.warnings() + logs.errors(), 0) << logs.all();

    // The same from the content folder.
    writeFile(dir / "content/ui/frame.png", solidPng(32, 32, {255, 255, 255, 255}));
    writeText(dir / "content/ui/frame.sprite", R"(<sprite border="4 4 4 4"/>)");
    assets::install();
    Settings::set("content_dir", dir / "content");
    auto frame = std::dynamic_pointer_cast<Sprite>(resolveAsset("content:ui/frame.png", typeid(Sprite)));
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->border(), (Vec4{4, 4, 4, 4}));
    EXPECT_EQ(logs.warnings() + logs.errors(), 0) << logs.all();
}

// Each bad file: one warning that names it and says what is wrong; the values
// that were good still apply.
TEST_F(SpriteSettingsTest, BadValuesGiveOneWarningNamingTheFileAndKeepTheRest) {
    struct Case {
        const char* text;
        const char* says;
        Vec4 border;
        float pixelsPerUnit;
    };
    const Case cases[] = {
        {R"(<sprite border="a b c d" pixelsPerUnit="50"/>)",
         "border \"a b c d\" is not four numbers",
         {},
         50},
        {R"(<sprite border="10 10"/>)", "is not four numbers", {}, 100},
        {R"(<sprite border="10 10 nan 10"/>)", "is not four numbers", {}, 100},
        {R"(<sprite border="-1 0 0 0"/>)", "negative", {}, 100},
        {R"(<sprite border="20 0 20 0"/>)", "larger than the picture (32x16)", {}, 100},
        {R"(<sprite border="0 10 0 10"/>)", "larger than the picture", {}, 100},
        {R"(<sprite border="4 4 4 4" pixelsPerUnit="0"/>)", "pixelsPerUnit \"0\"", {4, 4, 4, 4}, 100},
        {R"(<sprite border="4 4 4 4" pivot="middle"/>)",
         "pivot \"middle\" is not two numbers",
         {4, 4, 4, 4},
         100},
        {R"(<sprite borders="4 4 4 4"/>)", "unknown attribute borders", {}, 100},
        {R"(<sprite border="4 4 4 4" filterMode="nearest"/>)",
         "filterMode \"nearest\" is not point, bilinear or trilinear",
         {4, 4, 4, 4},
         100},
        {R"(<sprite border="4 4 4 4")", "malformed XML", {}, 100},
        {R"(<material shader="UI/Default"/>)", "root element <material> is not <sprite>", {}, 100},
        {"", "malformed XML", {}, 100},
    };
    int n = 0;
    for (const Case& c : cases) {
        const std::string name = "pic" + std::to_string(n++);
        ASSERT_TRUE(assets::writeArchive(dir / name, {{"ui/frame.png", solidPng(32, 16, {9, 9, 9, 255})},
                                                      {"ui/frame.sprite", textBytes(c.text)}}));
        log::clearCapture();
        auto sprite = AssetArchive::open(dir / name)->loadAsset<Sprite>("frame");
        ASSERT_TRUE(sprite) << c.text;
        EXPECT_EQ(sprite->border(), c.border) << c.text;
        EXPECT_EQ(sprite->pixelsPerUnit(), c.pixelsPerUnit) << c.text;
        EXPECT_EQ(logs.errors(), 0) << c.text << "\n" << logs.all();
        ASSERT_EQ(logs.warnings(), 1) << c.text << "\n" << logs.all();
        const std::string line = log::captured().back().text;
        EXPECT_EQ(line.rfind("asset archive " + name + "/ui/frame.sprite:", 0), 0u) << line;
        EXPECT_NE(line.find(c.says), std::string::npos) << c.text << " -> " << line;
    }
}

// A settings file far longer than a settings file is refused without being
// read whole (a file of the content folder is read up to the limit).
TEST_F(SpriteSettingsTest, AnOversizedSettingsFileIsRefusedWithOneWarning) {
    writeFile(dir / "content/ui/frame.png", solidPng(32, 32, {255, 255, 255, 255}));
    writeText(dir / "content/ui/frame.sprite",
              "<sprite border=\"4 4 4 4\"/>" + std::string(kMaxSpriteSettingsBytes * 4, ' '));
    assets::install();
    Settings::set("content_dir", dir / "content");
    auto frame = std::dynamic_pointer_cast<Sprite>(resolveAsset("content:ui/frame.png", typeid(Sprite)));
    ASSERT_TRUE(frame);
    EXPECT_FALSE(frame->hasBorder());
    ASSERT_EQ(logs.warnings(), 1) << logs.all();
    EXPECT_NE(logs.all().find("ui/frame.sprite: the file is longer than 64 KiB"), std::string::npos)
        << logs.all();
}

TEST(SpriteSettingsRead, TheIssueNamesTheFileAndTheLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const Case cases[] = {
        {"\n<sprite border=\"4 4\"/>", 2,
         "border \"4 4\" is not four numbers (left bottom right top) (left at the defaults)"},
        {"<sprite\n\n border=\"4 4 4 4\"", 3, "malformed XML ("},
        {"<sprite border=\"1 1 1 1\"/>", 0, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        ReadResult read("ui/frame.sprite");
        readSpriteSettings(c.text, 32, 32, read);
        if (!c.message) {
            EXPECT_TRUE(read.ok()) << read.text();
            continue;
        }
        ASSERT_EQ(read.issues.size(), 1u);
        EXPECT_EQ(read.issues[0].file, "ui/frame.sprite");
        EXPECT_EQ(read.issues[0].line, c.line);
        EXPECT_EQ(read.issues[0].message.rfind(c.message, 0), 0u) << read.issues[0];
        EXPECT_EQ(read.issues[0].level, log::Level::Warning);
    }
}

TEST(SpriteSettingsPath, IsThePicturePathWithTheSpriteExtension) {
    const std::pair<const char*, const char*> cases[] = {
        {"ui/frame.png", "ui/frame.sprite"},
        {"frame", "frame.sprite"},
        {"ui.v2/frame", "ui.v2/frame.sprite"},
        {"ui\\frame.jpg", "ui\\frame.sprite"},
        {"/data/content/ui/a.b.png", "/data/content/ui/a.b.sprite"},
    };
    for (auto [picture, settings] : cases) EXPECT_EQ(spriteSettingsPath(picture), settings) << picture;
}

}  // namespace
