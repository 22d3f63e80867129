/*
 * Stores prefabs in an asset archive and checks that a loaded template gives separate object
 * trees, and that bad template text is refused with one error. The first two tests load through
 * the archive and count log lines. The last one calls the parser directly, so it can look at the
 * issue's file, line and level.
 */
#include "asset_test_util.h"

#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"

using namespace engine;
using namespace assets_test;

namespace {

class TemplateTest : public AssetTest {};

const char* kPicto = R"(<object name="Picto">
  <object name="Icon"/>
  <object name="Label"/>
</object>)";

TEST_F(TemplateTest, InstantiatingTwiceGivesTwoIndependentSubtrees) {
    Engine engine;
    ASSERT_TRUE(assets::writeArchive(dir / "pictoprefabs", {{"pictos/Picto.prefab", textBytes(kPicto)}}));
    auto archive = AssetArchive::open(dir / "pictoprefabs");
    ASSERT_TRUE(archive);
    // The entry is stored as pictos/Picto.prefab, yet the bare name finds it, without folder or
    // extension.
    auto tmpl = archive->loadAsset<ObjectTemplate>("Picto");
    ASSERT_TRUE(tmpl);
    EXPECT_EQ(tmpl->source(), "asset archive pictoprefabs/pictos/Picto.prefab");
    SceneObject* parent = SceneObject::create("Parent");
    SceneObject* a = tmpl->instantiate(parent);
    SceneObject* b = tmpl->instantiate(parent);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a, b);
    EXPECT_EQ(a->parent(), parent);
    ASSERT_EQ(parent->children().size(), 2u);
    ASSERT_TRUE(a->find("Label") && b->find("Label"));
    EXPECT_NE(a->find("Label"), b->find("Label"));
    // If the instances shared their children, this rename would also take "Label" away from b.
    a->find("Label")->name = "Renamed";
    EXPECT_TRUE(b->find("Label"));
    EXPECT_EQ(logs.errors(), 0) << logs.all();
}

TEST_F(TemplateTest, MalformedTemplatesLogOneLineAndGiveNothing) {
    ASSERT_TRUE(assets::writeArchive(dir / "bad", {{"a.prefab", textBytes("<object name=\"x\"><object>")},
                                                   {"b.prefab", textBytes("<scene/>")}}));
    auto archive = AssetArchive::open(dir / "bad");
    for (const char* n : {"a", "b"}) {
        // Emptied for each name, or the second template would count the first one's error too.
        log::clearCapture();
        EXPECT_FALSE(archive->loadAsset<ObjectTemplate>(n)) << n;
        EXPECT_EQ(logs.errors(), 1) << logs.all();
    }
}

TEST_F(TemplateTest, TheRefusalNamesTheSourceAndTheLine) {
    const std::pair<const char*, int> cases[] = {{"<object name=\"x\">\n\n<object>", 3}, {"\n<scene/>", 2}};
    for (const auto& [text, line] : cases) {
        SCOPED_TRACE(text);
        ReadResult read;
        EXPECT_FALSE(ObjectTemplate::parse("t", text, "asset archive ui/t.prefab", read));
        ASSERT_EQ(read.issues.size(), 1u);
        EXPECT_EQ(read.issues[0].file, "asset archive ui/t.prefab");
        EXPECT_EQ(read.issues[0].line, line);
        EXPECT_EQ(read.issues[0].level, log::Level::Error);
    }
}

}  // namespace
