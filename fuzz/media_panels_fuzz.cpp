// Feeds arbitrary media documents to the media panels: the input is a media
// menu document, then a line "=====", a media document that the menu's entries
// may name ("expo/a.xml", also written as "expo/b.xml"), then another "====="
// line and an image-panel description. The menu builds its entries from a
// small entry template and each entry reads its document and loads its
// picture; the image panel lays out the description twice (pictures of a
// small archive, labels from a small templates archive) and the labels are
// read back; a tag-loaded panel comes and goes. Nothing here may crash or hang.
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "media/image_panel.h"
#include "media/panel_media.h"
#include "media/panel_tag.h"
#include "media/register_media_types.h"
#include "media/text_panel.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/register_assets_types.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "fuzz_content_dir.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The label component as the templates bring it: registered under the name
// the image panel looks for, with its two text fields.
class FuzzLabel : public engine::Behaviour {
public:
    std::string cartelText;
    std::string audioBundle;
};

void writeFile(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

std::vector<std::uint8_t> bytes(std::string_view s) { return {s.begin(), s.end()}; }

// A content folder with two pictures ("image/herse", "image/a"), an archive
// without its picture ("image/vide"), the label template, a menu entry
// template and one tag-loaded panel.
const fs::path& content() {
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("media");
        fs::create_directories(d / "image");
        engine::image::Image img;
        img.width = 16;
        img.height = 8;
        img.rgba.assign(16 * 8 * 4, 180);
        const auto png = engine::image::encodePng(img);
        engine::assets::writeArchive((d / "image/herse").string(), {{"herse.png", png}});
        engine::assets::writeArchive((d / "image/a").string(), {{"a.png", png}});
        engine::assets::writeArchive((d / "image/vide").string(), {{"autre.txt", bytes("x")}});
        engine::assets::writeArchive(
            (d / "pictoprefabs").string(),
            {{"PictoCartel.prefab",
              bytes("<prefab><object name=\"PictoCartel\"><RectTransform sizeDelta=\"20 20\"/>"
                    "<Image/><PictoCartel/></object></prefab>")}});
        engine::assets::writeArchive(
            (d / "Panel/plan").string(),
            {{"Plan.prefab",
              bytes("<prefab><object name=\"P\"><RichText text=\"plan\"/></object></prefab>")}});
        writeFile(d / "ui/entry.prefab",
                  "<prefab><object name=\"Entry\"><RectTransform/><PanelMediaItem introTitre=\"#t\" "
                  "introText=\"#x\"/><object name=\"Image\"><RectTransform/><Image/></object>"
                  "<object name=\"T\" id=\"t\"><RichText/></object><object name=\"X\" id=\"x\"><RichText/>"
                  "</object></object></prefab>");
        return d;
    }();
    return dir;
}

constexpr const char* kScene = R"(<scene name="SCENE_EXPOSITION">
  <object name="Canvas"><Canvas renderMode="overlay"/><RectTransform/>
    <object name="Titre" id="it"><RectTransform/><RichText/></object>
    <object name="Intro" id="ix"><RectTransform/><RichText/></object>
    <object name="Menu"><RectTransform/><PanelMedia xmlPath="expo/menu.xml" introTitre="#it"
      introText="#ix" mediaMenuItem="content:ui/entry.prefab"/></object>
    <object name="TextPanel"><RectTransform/><TextPanel/><object name="C"><RichText/></object></object>
    <object name="ImagePanel"><RectTransform/><ImagePanel image="#pic"/><Animator/>
      <object name="Pic" id="pic"><RectTransform sizeDelta="400 200"/><Image/></object></object>
    <object name="Plan"><PanelTag tags="plan"/></object>
  </object></scene>)";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        engine::registerAssetTypes();
        registerMediaTypes();
        engine::assets::install();
        engine::Registry::add<FuzzLabel>("PictoCartel", "Behaviour")
            .field("cartelText", &FuzzLabel::cartelText)
            .field("audioBundle", &FuzzLabel::audioBundle);
        return true;
    }();
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7);
    const std::size_t cut2 = rest.find("\n=====\n");
    const std::string_view media = rest.substr(0, cut2);
    const std::string_view description =
        cut2 == std::string_view::npos ? std::string_view() : rest.substr(cut2 + 7);
    writeFile(content() / "expo/menu.xml", input.substr(0, cut));
    writeFile(content() / "expo/a.xml", media);
    writeFile(content() / "expo/b.xml", media);
    engine::Settings::set("content_dir", content().string());

    {
        engine::Engine engine;
        engine::SceneObject::create("Managers")->addComponent<Kovra::TagManager>();
        Kovra::TagManager::instance->AddTag("langue", "FR");
        engine::SceneReader::Result scene;
        engine::SceneReader::loadScene(kScene, "fuzz scene", scene);
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
        // The menu's and its entries' issues name their files and lines of them.
        for (const Kovra::PanelMedia* menu : engine::SceneObject::findObjectsOfType<Kovra::PanelMedia>(true))
            fuzzing::checkReadResultByFile(menu->lastRead, {{"expo/menu.xml", input.substr(0, cut)}}, input);
        for (const Kovra::PanelMediaItem* item :
             engine::SceneObject::findObjectsOfType<Kovra::PanelMediaItem>(true))
            fuzzing::checkReadResultByFile(item->lastRead, {{"expo/a.xml", media}, {"expo/b.xml", media}},
                                           input);

        const Kovra::XElement root =
            Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(description, "fuzz description"));
        for (int round = 0; round < 2; ++round) {
            Kovra::ImagePanel::initDiapo(root, round == 0);
            if (const Kovra::ImagePanel* panel = Kovra::ImagePanel::instance.get())
                fuzzing::checkReadResult(panel->lastRead, description);
            if (Kovra::ImagePanel* panel = Kovra::ImagePanel::instance.get())
                if (engine::Image* img = panel->image.get())
                    for (const auto& label : img->object().children())
                        if (auto* c = label->getComponent<FuzzLabel>())
                            if (Kovra::TextPanel* text = Kovra::TextPanel::instance.get())
                                text->setCartelText(c->cartelText);
            engine.frame(1.0f / 60);
        }
        Kovra::TagManager::instance->AddTag("plan");
        engine.frame(1.0f / 60);
        Kovra::TagManager::instance->RemoveTag("plan");
        engine.frame(1.0f / 60);
    }
    engine::RunState::reset();
    engine::Assets::unloadEverything();
    return 0;
}
