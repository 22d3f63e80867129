// The XML examples of the content authors' documents (docs/content-*.md) are
// read by the same code as the content, so a document never shows an example
// that does not run.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/sprite.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/animator_controller.h"
#include "platform/ui/image.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/text.h"
#include "temp_dir.h"
#include "ui_fixture.h"

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

namespace fs = std::filesystem;

struct Example {
    std::string doc;
    int line = 0;  // of the opening fence
    std::string xml;
    std::string root;  // name of the first element
};

std::vector<Example> xmlExamples() {
    std::vector<Example> out;
    for (const auto& entry : fs::directory_iterator(fs::path(VESTIGE_SOURCE_DIR) / "docs")) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("content-", 0) != 0 || entry.path().extension() != ".md") continue;
        std::ifstream in(entry.path());
        std::string line;
        int number = 0;
        Example* open = nullptr;
        while (std::getline(in, line)) {
            ++number;
            if (!open && line == "```xml") {
                out.push_back({name, number, {}, {}});
                open = &out.back();
            } else if (open && line == "```") {
                const auto lt = open->xml.find('<');
                const auto end = open->xml.find_first_of(" />\n", lt + 1);
                open->root = open->xml.substr(lt + 1, end - lt - 1);
                open = nullptr;
            } else if (open) {
                open->xml += line + "\n";
            }
        }
    }
    return out;
}

const Example* findExample(const std::vector<Example>& all, const std::string& doc, const std::string& root) {
    for (const auto& e : all)
        if (e.doc == doc && e.root == root) return &e;
    return nullptr;
}

class DocumentedExamples : public uitest::UiTest {
protected:
    void SetUp() override {
        examples = xmlExamples();
        engine::assets::install();
        engine::Settings::set("content_dir", content.path());
        // What the examples name in the content folder: the documented controller
        // and a picture.
        fs::create_directories(content.file("ui"));
        const Example* controller = findExample(examples, "content-animators.md", "animator");
        ASSERT_NE(controller, nullptr);
        vestige::testing::writeFile(content.file("ui/plan.animator.xml"), controller->xml);
        engine::image::Image picture;
        picture.width = picture.height = 2;
        picture.rgba.assign(16, 200);
        const auto png = engine::image::encodePng(picture);
        vestige::testing::writeFile(content.file("ui/info.png"), std::string(png.begin(), png.end()));
        // The frame of the panel example, with the documented sprite settings.
        picture.width = picture.height = 64;
        picture.rgba.assign(64 * 64 * 4, 200);
        const auto frame = engine::image::encodePng(picture);
        vestige::testing::writeFile(content.file("ui/panel.png"), std::string(frame.begin(), frame.end()));
        const Example* settings = findExample(examples, "content-assets.md", "sprite");
        ASSERT_NE(settings, nullptr);
        vestige::testing::writeFile(content.file("ui/panel.sprite"), settings->xml);
        engine::Shaders::registerShader("Skybox/Blend6", 1000);
    }
    void TearDown() override {
        engine::Assets::unloadEverything();
        engine::AnimatorController::clearCache();
        engine::Shaders::clear();
        engine::Settings::clear();
    }
    void expectNoErrors(const Example& e) {
        for (const auto& line : h.log())
            EXPECT_NE(line.level, engine::log::Level::Error) << e.doc << ":" << e.line << ": " << line.text;
        h.clearLog();
    }

    vestige::testing::TempDir content;
    std::vector<Example> examples;
};

TEST_F(DocumentedExamples, EveryXmlExampleIsReadWithoutAnError) {
    ASSERT_GE(examples.size(), 6u);
    for (const Example& e : examples) {
        SCOPED_TRACE(e.doc + ":" + std::to_string(e.line));
        if (e.root == "scene") {
            EXPECT_TRUE(h.loadSceneText(e.xml));
            h.frames(1);
        } else if (e.root == "object" || e.root == "prefab") {
            EXPECT_NE(engine::SceneReader::instantiateText(e.xml, nullptr, e.doc), nullptr);
        } else if (e.root == "animator") {
            EXPECT_NE(engine::AnimatorController::parse(e.xml, e.doc), nullptr);
        } else if (e.root == "sprite") {
            // Read with the panel example's frame (ui/panel.sprite).
            EXPECT_TRUE(engine::readSpriteSettings(e.xml, e.doc, 64, 64).border != engine::Vec4{});
        } else if (e.root == "material") {
            std::string error;
            std::vector<std::string> warnings;
            auto texture = [](std::string_view ref) {
                return std::make_shared<engine::Texture>(std::string(ref), 1, 1);
            };
            EXPECT_NE(engine::Material::parse("example", e.xml, texture, &error, &warnings), nullptr)
                << error;
            EXPECT_TRUE(warnings.empty());
        } else {
            // Content XML (texts chosen by tags) is read by the content library;
            // its tests read that document's example.
            EXPECT_EQ(e.root, "textes");
        }
        expectNoErrors(e);
    }
}

// The panel of the frames and scroll views example: a sliced frame with the
// documented border, a scroll view whose wheel shows the rest of a long text.
TEST_F(DocumentedExamples, ThePanelExampleHasItsSlicedFrameAndScrollsItsText) {
    const Example* panel = nullptr;
    for (const auto& e : examples)
        if (e.doc == "content-scenes.md" && e.xml.find("ScrollRect") != std::string::npos) panel = &e;
    ASSERT_NE(panel, nullptr);
    load(R"(<scene name="S"><object name="EventSystem"><EventSystem/></object>
      <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform anchorMin="0 0" anchorMax="1 1"/>)" +
         panel->xml + "</object></scene>");
    auto* frame = get<engine::Image>("Canvas/TextPanel");
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(frame->sprite);
    EXPECT_EQ(frame->sprite->border(), (engine::Vec4{24, 16, 24, 16}));
    EXPECT_EQ(frame->sliceBorder({1000, 800}), (engine::Vec4{24, 16, 24, 16}));
    // The label is far taller than its view once its text is long; the wheel
    // moves it.
    auto* label = get<engine::RichText>("Canvas/TextPanel/View/Content");
    ASSERT_NE(label, nullptr);
    label->preferredSize = {800, 5000};  // what the renderer reports for a long text
    h.frames(2);
    h.scroll({960, 540}, {0, -2});
    EXPECT_FLOAT_EQ(get<engine::ScrollRect>("Canvas/TextPanel/View")->content->anchoredPosition.y,
                    2 * engine::ScrollRect::kScrollStep);
}

TEST_F(DocumentedExamples, TheSceneExampleTapsThroughItsEventSystem) {
    const Example* scene = findExample(examples, "content-scenes.md", "scene");
    ASSERT_NE(scene, nullptr);
    load(scene->xml);
    auto* animator = get<engine::Animator>("Canvas");
    ASSERT_NE(animator, nullptr);
    ASSERT_TRUE(h.tap("Canvas/InfoButton"));
    EXPECT_TRUE(animator->hasFired("ShowTextPanel"));

    // The same scene without its event system: the tap reaches nothing.
    std::string withoutEvents = scene->xml;
    const auto from = withoutEvents.find("  <object name=\"EventSystem\">");
    const auto to = withoutEvents.find("</object>", from) + std::string("</object>").size();
    withoutEvents.erase(from, to - from);
    load(withoutEvents);
    ASSERT_TRUE(h.tap("Canvas/InfoButton"));
    EXPECT_FALSE(get<engine::Animator>("Canvas")->hasFired("ShowTextPanel"));
}

}  // namespace
