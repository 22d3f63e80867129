/*
 * Checks that an asset is found by its path below one root folder with the extension left out, and
 * that the requested type decides what matches. Each test writes its files under `dir` first, then
 * points the root there.
 */
#include "asset_test_util.h"

using namespace engine;
using namespace assets_test;

namespace {

class ResourcesTest : public AssetTest {};

TEST_F(ResourcesTest, LoadsBuiltInDataAndSpritesByPathWithoutExtension) {
    writeText(dir / "res/DataBases/ListData.xml", "<circuits/>");
    writeFile(dir / "res/UI/Pictos/audio.png", solidPng(64, 32, {1, 2, 3, 255}));
    Resources::setRoot(dir / "res");
    auto data = Resources::load<TextAsset>("DataBases/ListData");
    ASSERT_TRUE(data);
    EXPECT_EQ(data->text(), "<circuits/>");
    auto picto = Resources::load<Sprite>("UI/Pictos/audio");
    ASSERT_TRUE(picto);
    EXPECT_EQ(picto->rect().width, 64);
    // Backslashes reach the same entry, and equal pointers mean this second load returned the
    // sprite already held by `picto`.
    EXPECT_EQ(Resources::load<Sprite>("UI\\Pictos\\audio").get(), picto.get());
    EXPECT_TRUE(Resources::exists("UI/Pictos/audio", typeid(Sprite)));
    EXPECT_FALSE(Resources::exists("UI/Pictos/audio", typeid(AudioClip)));
    EXPECT_EQ(logs.errors(), 0) << logs.all();
    EXPECT_FALSE(Resources::load<TextAsset>("DataBases/MapData"));
    EXPECT_EQ(logs.errors(), 1) << logs.all();
}

TEST_F(ResourcesTest, TheFolderComesFromTheSettingUnlessOverridden) {
    writeText(dir / "a/x.txt", "from a");
    writeText(dir / "b/x.txt", "from b");
    Settings::set("resources_dir", dir / "a");
    EXPECT_EQ(Resources::root(), dir / "a");
    ASSERT_TRUE(Resources::load<TextAsset>("x"));
    EXPECT_EQ(Resources::load<TextAsset>("x")->text(), "from a");
    // The setting still names `a`, and "x" was already loaded from there, so an explicit root must
    // win over both.
    Resources::setRoot(dir / "b");
    EXPECT_EQ(Resources::load<TextAsset>("x")->text(), "from b");
}

}  // namespace
