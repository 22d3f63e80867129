// Plays arbitrary games: the input is a scene of game panels (spot-the-
// differences pictures with their overlays, drag-and-drop panels with items
// and zones), then a line "=====" and the game document whose texts they show
// (also on disk as "jeux/jeu.xml", which a panel's gamePath may name). Every
// picture without a sprite gets a small one, half transparent; then every
// spot-the-differences game is tapped on a grid, every item is dropped on
// every zone and beside them, and every text of the document is shown.
// Nothing here may crash or hang.
#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "games/drag_and_drop.h"
#include "games/game_manager.h"
#include "games/mistakes_game.h"
#include "games/register_games_types.h"
#include "platform/assets/assets.h"
#include "platform/assets/register_assets_types.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "fuzz_content_dir.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const fs::path& content() {
    static const fs::path dir = [] {
        fs::path d = fuzzing::contentDir("games");
        fs::create_directories(d / "jeux");
        return d;
    }();
    return dir;
}

std::shared_ptr<engine::Sprite> pattern(int w, int h) {
    std::vector<std::uint8_t> px(static_cast<std::size_t>(w) * h * 4, 200);
    for (std::size_t i = 3; i < px.size(); i += 8) px[i] = 0;
    return engine::Sprite::fromTexture(std::make_shared<engine::Texture>("fuzz", w, h, std::move(px)));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        engine::log::setConsole(false);
        engine::registerAssetTypes();
        registerGamesTypes();
        engine::assets::install();
        return true;
    }();
    (void)ready;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const std::size_t cut = input.find("\n=====\n");
    const std::string_view scene = input.substr(0, cut);
    const std::string_view document =
        cut == std::string_view::npos ? std::string_view() : input.substr(cut + 7);
    {
        std::ofstream(content() / "jeux/jeu.xml", std::ios::binary)
            .write(document.data(), static_cast<std::streamsize>(document.size()));
    }
    engine::Settings::set("content_dir", content().string());
    {
        engine::Engine engine;
        engine::SceneObject* managers = engine::SceneObject::create("Managers");
        managers->addComponent<Kovra::TagManager>();
        GameManager* games = managers->addComponent<GameManager>();
        engine::SceneObject* feedback = engine::SceneObject::createUI("Feedback");
        games->feedBackText = feedback->addComponent<engine::RichText>();
        games->gameXml =
            Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(std::string(document), "fuzz"));
        engine::SceneReader::Result loaded;
        engine::SceneReader::loadScene(std::string(scene), "fuzz", loaded);
        int n = 0;
        for (engine::Image* image : engine::SceneObject::findObjectsOfType<engine::Image>(true))
            if (!image->sprite && n++ < 16) image->sprite = engine::AssetRef<engine::Sprite>(pattern(16, 8));
        for (int i = 0; i < 2; ++i) engine.frame(1.0f / 60);

        for (MistakesGame* game : engine::SceneObject::findObjectsOfType<MistakesGame>())
            for (int y = -100; y < 1200; y += 97)
                for (int x = -100; x < 2000; x += 211)
                    game->tapAt({static_cast<float>(x), static_cast<float>(y)});
        std::vector<engine::Vec2> points = {{-5, -5}, {960, 540}, {1e9f, -1e9f}};
        for (DropZone* zone : engine::SceneObject::findObjectsOfType<DropZone>()) {
            const engine::Vec3 p = zone->transform().position();
            points.push_back({p.x, p.y});
        }
        for (int round = 0; round < 2; ++round) {
            for (DragAndDropGameItem* item : engine::SceneObject::findObjectsOfType<DragAndDropGameItem>())
                for (const engine::Vec2 p : points) {
                    if (!item->object().activeInHierarchy()) break;
                    item->dropAt(p);
                }
            engine.frame(1.0f / 60);
        }
        const Kovra::XElement root = games->gameXml;
        if (root)
            for (const Kovra::XElement& e : root.elements()) games->showFeedback(e.name());
        if (Kovra::TagManager* tags = Kovra::TagManager::instance.get())
            tags->RemoveTagWithKey("GameFeedback");
        for (int i = 0; i < 3; ++i) engine.frame(1.0f / 60);
    }
    engine::Assets::unloadEverything();
    return 0;
}
