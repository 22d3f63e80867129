// Feeds arbitrary panorama descriptions and picto lists to the panorama: the
// input is a Pano.xml, then a line "=====", then the picto list it may name
// ("POI1/pictos.xml"), then optionally another "=====" line and the template
// of the audio picto ("pictoAudio", with its legacy player and media record).
// The panorama reads the description, loads faces from a small face archive,
// and the picto manager builds and places the pictos from a small templates
// archive; every picto that stays on the panorama is then tapped, with every
// other component of its object that takes taps (but for the ways to other
// POIs), twice, so that commentaries play, pause and switch on the main audio
// source; the labels the image pictos place on the image panel are tapped
// too. Nothing here may crash or hang.
#include "core/data360_manager.h"
#include "core/register_core_types.h"
#include "core/tag_manager.h"
#include "core/xml_refresher.h"
#include "media/audio_player_manager.h"
#include "media/image_panel.h"
#include "media/text_panel.h"
#include "panorama/picto_audio.h"
#include "panorama/picto_manager.h"
#include "panorama/pano.h"
#include "panorama/picto_manager_old.h"
#include "panorama/picto_links.h"
#include "panorama/picto_poi.h"
#include "panorama/register_panorama_types.h"
#include "panorama/switch360.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/assets/register_assets_types.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/camera.h"
#include "read_result_check.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/ui/image.h"
#include "platform/ui/pointer_events.h"
#include "platform/ui/text.h"
#include "fuzz_content_dir.h"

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

void writeFile(const fs::path& p, std::string_view text) {
    fs::create_directories(p.parent_path());
    std::ofstream(p, std::ios::binary).write(text.data(), std::streamsize(text.size()));
}

// A content folder with one face archive ("poi_1", two periods of 8-pixel
// faces, and one face outside the pattern) and the templates of two pictos.
const fs::path& content() {
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("pano");
        fs::create_directories(d);
        engine::image::Image img;
        img.width = img.height = 8;
        img.rgba.assign(8 * 8 * 4, 200);
        const auto jpeg = engine::image::encodeJpeg(img);
        std::vector<engine::assets::ArchiveEntry> faces;
        for (int p = 1; p <= 2; ++p)
            for (int f = 1; f <= 6; ++f)
                faces.push_back({"POI1_" + std::to_string(p) + "_" + std::to_string(f) + ".jpg", jpeg});
        faces.push_back({"POI1_sky.jpg", jpeg});
        engine::assets::writeArchive((d / "poi_1").string(), faces);
        auto text = [](std::string_view s) { return std::vector<std::uint8_t>(s.begin(), s.end()); };
        auto kind = [&](const std::string& k) {
            return text("<prefab><object name=\"picto" + k + "\"><RectTransform/><Image/><Picto" + k +
                        "/></object></prefab>");
        };
        engine::assets::writeArchive(
            (d / "pictoprefabs").string(),
            {{"PictosCanvas.prefab",
              text("<prefab><object name=\"PictosCanvas\"><Canvas renderMode=\"world\"/>"
                   "<RectTransform localScale=\"0.01 0.01 0.01\"/></object></prefab>")},
             {"pictoPOI.prefab", text("<prefab><object name=\"pictoPOI\"><RectTransform/><Image/><PictoPOI/>"
                                      "</object></prefab>")},
             {"pictoText.prefab", kind("Text")},
             {"pictoDiapo.prefab", kind("Diapo")},
             {"pictoImage.prefab", kind("Image")},
             {"pictoSuperPastille.prefab", kind("SuperPastille")},
             {"pictoTag.prefab", kind("Tag")},
             {"pictoVuforia.prefab", kind("Vuforia")},
             {"pictoJeux.prefab", kind("Jeux")},
             {"pictoSiege.prefab", kind("Siege")},
             {"pictoObjet.prefab",
              text("<prefab><object name=\"pictoObjet\"><RectTransform/><Image/><Picto3DObject/></object>"
                   "</prefab>")},
             {"PictoCartel.prefab",
              text("<prefab><object name=\"PictoCartel\"><RectTransform sizeDelta=\"20 20\"/><Image/>"
                   "<PictoCartel/></object></prefab>")},
             {"pictoBroken.prefab",
              text("<prefab><object name=\"pictoBroken\"><RectTransform/></object></prefab>")}});
        // Two commentaries, and one archive without its clip.
        const std::vector<std::uint8_t> wav = [] {
            std::vector<std::uint8_t> b = {'R', 'I', 'F',  'F',  0,   0,   0,    0,    'W', 'A', 'V',
                                           'E', 'f', 'm',  't',  ' ', 16,  0,    0,    0,   1,   0,
                                           1,   0,   0x40, 0x1f, 0,   0,   0x80, 0x3e, 0,   0,   2,
                                           0,   16,  0,    'd',  'a', 't', 'a',  0,    0,   0,   0};
            const std::uint32_t data = 800 * 2;
            for (int i = 0; i < 800; ++i) b.insert(b.end(), {std::uint8_t(i * 37), std::uint8_t(i % 7)});
            for (int i = 0; i < 4; ++i) {
                b[4 + i] = std::uint8_t((36 + data) >> (8 * i));
                b[40 + i] = std::uint8_t(data >> (8 * i));
            }
            return b;
        }();
        engine::assets::writeArchive((d / "audio/a1").string(), {{"a1.wav", wav}});
        engine::assets::writeArchive((d / "audio/a2").string(), {{"a2.wav", wav}});
        engine::assets::writeArchive((d / "audio/muet").string(), {{"autre.wav", wav}});
        // The image panel's picture "herse", and an archive without its picture.
        engine::assets::writeArchive((d / "image/herse").string(), {{"herse.jpg", jpeg}});
        engine::assets::writeArchive((d / "image/vide").string(), {{"autre.jpg", jpeg}});
        return d;
    }();
    return dir;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        engine::registerAssetTypes();
        registerPanoramaTypes();
        engine::assets::install();
        engine::Shaders::registerShader(Kovra::Switch360::kBlendShader, 1000);
        return true;
    }();
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view rest = cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7);
    const std::size_t cut2 = rest.find("\n=====\n");
    writeFile(content() / "POI1/Pano.xml", input.substr(0, cut));
    writeFile(content() / "POI1/pictos.xml", rest.substr(0, cut2));
    const std::string_view audioTemplate =
        cut2 == std::string_view::npos
            ? std::string_view(
                  "<prefab><object name=\"pictoAudio\"><RectTransform/><Image/><PictoAudio/>"
                  "<PictoManagerOld PictoType=\"AUDIO\"/></object></prefab>")
            : rest.substr(cut2 + 7);
    // The templates archive is read again for each input (it is unloaded at
    // the end); only the audio picto's template changes.
    {
        std::vector<engine::assets::ArchiveEntry> entries;
        auto templates = engine::AssetArchive::open((content() / "pictoprefabs").string());
        if (templates) {
            for (const std::string& name : templates->entryNames())
                if (name != "pictoAudio.prefab")
                    if (auto bytes = templates->readEntry(name)) entries.push_back({name, std::move(*bytes)});
            templates->unload(true);
        }
        entries.push_back(
            {"pictoAudio.prefab", std::vector<std::uint8_t>(audioTemplate.begin(), audioTemplate.end())});
        engine::assets::writeArchive((content() / "pictoprefabs").string(), entries);
    }
    engine::Settings::set("content_dir", content().string());

    {
        engine::Engine engine;
        engine::SceneObject* managers = engine::SceneObject::create("Managers");
        managers->addComponent<Kovra::TagManager>();
        Data360Manager* hub = managers->addComponent<Data360Manager>();
        managers->addComponent<Kovra::XMLRefresher>();
        engine::SceneObject* camera = engine::SceneObject::create("Main Camera");
        auto* cam = camera->addComponent<engine::Camera>();
        camera->addComponent<engine::AudioSource>();
        managers->addComponent<AudioPlayerManager>();
        cam->skyMaterial = std::make_shared<engine::Material>(
            "blend", engine::Shaders::find(Kovra::Switch360::kBlendShader));
        camera->addComponent<Kovra::Switch360>();
        hub->mainCam = cam;
        // The panels the text and image pictos fill.
        engine::SceneObject* textPanel = engine::SceneObject::createUI("TextPanel");
        engine::SceneObject::createUI("Cartel", textPanel)->addComponent<engine::RichText>();
        textPanel->addComponent<Kovra::TextPanel>();
        engine::SceneObject* imagePanel = engine::SceneObject::createUI("ImagePanel");
        engine::SceneObject* picture = engine::SceneObject::createUI("Picture", imagePanel);
        picture->rectTransform()->sizeDelta = {400, 200};
        imagePanel->addComponent<Kovra::ImagePanel>()->image = picture->addComponent<engine::Image>();
        Data360Manager::POInum = 1;
        hub->LoadPictosFromXML(1);
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
        // What the readers return names its file and a line of it.
        for (Kovra::Pano* pano : engine::SceneObject::findObjectsOfType<Kovra::Pano>(true))
            fuzzing::checkReadResult(pano->lastRead, input.substr(0, cut));
        // The list may be any file the description names: each issue is held
        // to the file it names.
        for (Kovra::PictoManager* m : engine::SceneObject::findObjectsOfType<Kovra::PictoManager>(true))
            fuzzing::checkReadResultByFile(
                m->lastRead,
                {{"POI1/pictos.xml", rest.substr(0, cut2)}, {"POI1/Pano.xml", input.substr(0, cut)}}, input);
        for (int round = 0; round < 2; ++round) {
            for (const auto& ref :
                 std::vector(Kovra::PictoManager::pictos.begin(), Kovra::PictoManager::pictos.end())) {
                Kovra::Picto* p = ref.get();
                if (!p || dynamic_cast<Kovra::PictoPOI*>(p) || dynamic_cast<Kovra::PictoSiege*>(p)) continue;
                for (engine::TapHandler* handler : p->object().getComponents<engine::TapHandler>()) {
                    // A player of the template may lead to another scene too.
                    auto* player = dynamic_cast<PictoManagerOld*>(handler);
                    if (player && (player->PictoType == PictoManagerOld::Type::POI ||
                                   player->PictoType == PictoManagerOld::Type::VR_MENU))
                        continue;
                    engine::PointerEvent e;
                    handler->onTap(e);
                }
            }
            // The labels the image pictos placed on the picture.
            std::vector<engine::TapHandler*> labels;
            for (const auto& label : picture->children())
                if (auto* tap = label->getComponent<PictoCartel>()) labels.push_back(tap);
            for (engine::TapHandler* label : labels) {
                engine::PointerEvent e;
                label->onTap(e);
            }
            engine.frame(1.0f / 60);
        }
        // A period change rebuilds the pictos.
        Kovra::TagManager::instance->AddTag("epoque", "epoque2");
        Kovra::XMLRefresher::instance->Refresh();
        engine.frame(1.0f / 60);
    }
    engine::RunState::reset();
    engine::Assets::unloadEverything();
    return 0;
}
