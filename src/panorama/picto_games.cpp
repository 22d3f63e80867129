/*
 * Moves games from the panorama's pictos to the scene's game object and starts them there.
 * PictoJeux::init() looks at the root name of the description, adds the matching subclass to the
 * PoiGame object with the same text, and destroys its own object. The added component then runs
 * its own init() on its first frame, to read the description or, for the zoom challenge, to build
 * its canvas. On a tap, the differences and drag-and-drop games stop the sound, open their screen,
 * show the instruction and give their document to the game manager; the zoom challenge only
 * triggers its animator.
 */
#include "panorama/picto_games.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "games/drag_and_drop.h"
#include "games/game_manager.h"
#include "panorama/content_place.h"
#include "panorama/picto_manager.h"
#include "panorama/picto_media.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/object_template.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/value.h"
#include "platform/ui/animator.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace Kovra {

namespace {

XElement rootOf(const Picto& picto) {
    return XElement::root(XMLfunctions::parseDocument(picto.xmlFile(), "picto " + picto.object().name));
}

}  // namespace

void PictoJeux::init() {
    const XElement root = rootOf(*this);
    // An unreadable description gives "", which matches no game: the picto is then removed without
    // handing anything over.
    const std::string name = root ? root.name() : std::string();
    if (name == "ImageZoom" || name == "DragAndDrop" || name == "erreurs") {
        // The scene object that carries the games takes the game: a tap on it
        // starts the game.
        std::int32_t number = 0;
        if (name == "DragAndDrop") {
            const XElement id = XMLfunctions::GetFirstChildElement(root, "id", activeTags());
            // "2" gives 2; a missing or non-numeric id is logged and number stays 0, with the game
            // still handed over.
            const auto v = id ? engine::parseInt(id.value()) : std::nullopt;
            if (v)
                number = *v;
            else
                engine::log::error("panorama: the picto " + object().name +
                                   " names no drag-and-drop game: its \"id\" is '" + (id ? id.value() : "") +
                                   "'");
        }
        PoiGame* host = PoiGame::instance.get();
        if (!host) {
            engine::log::info("panorama: this scene has no game object (PoiGame): the game (" + name +
                              ") is not offered (PictoJeux " + object().name + ")");
        } else {
            PictoJeux* game = nullptr;
            if (name == "ImageZoom") {
                game = host->object().addComponent<PictoJeuxZoomImage>();
            } else if (name == "DragAndDrop") {
                auto* dnd = host->object().addComponent<PictoJeuxDragAndDrop>();
                dnd->id = number;
                game = dnd;
            } else {
                game = host->object().addComponent<PictoJeux7erreurs>();
            }
            // The text is copied, so it outlives this picto, and it must be set before the new
            // component's first frame, when its init() reads it.
            game->setXmlFile(&_xmlFile);
        }
    }
    // Reached in each case, also with no game object or an unknown root. The list entry goes
    // before the object, so that pictos keeps no reference to a destroyed picto.
    auto& list = PictoManager::pictos;
    list.erase(std::remove_if(list.begin(), list.end(), [this](const auto& p) { return p.get() == this; }),
               list.end());
    engine::destroy(&object());
}

void PictoJeux::onTap(engine::PointerEvent&) { engine::log::info("click on pictoJeux"); }

void PictoJeux::initGameManager(const std::string& xmlFile) {
    GameManager* games = GameManager::instance.get();
    if (!games) {
        engine::log::info(
            "panorama: this scene has no game manager (GameManager): the game has no texts (PictoJeux " +
            object().name + ")");
        return;
    }
    // The manager holds one document at a time, so each tap sets it again; an unreadable one
    // leaves gameXml empty rather than on the former game.
    games->gameXml = XElement::root(XMLfunctions::parseDocument(xmlFile, "picto " + object().name));
}

void PictoJeux::silence() {
    LegacyPlayer::isAudioPanelVisible = false;
    // PictoCartel plays its commentary on this same source, so a running commentary ends when the
    // game starts.
    if (engine::AudioSource* audio = mainAudioSource()) audio->stop();
}

void PictoJeux::consigne(bool logged) {
    const XElement root = rootOf(*this);
    const XElement text =
        root ? XMLfunctions::GetFirstChildElement(root, "consigne", activeTags()) : XElement();
    if (!text) return;
    if (logged) engine::log::info("setting consigne");
    ConsigneJeu* panel = ConsigneJeu::instance.get();
    // Null when either the panel or its label is missing; the tag below is still set then.
    if (engine::RichText* label = panel ? panel->consigne.get() : nullptr)
        label->text = contentMarkup(text.value());
    else
        engine::log::info(
            "panorama: this scene has no game instruction panel (ConsigneJeu): the instruction is "
            "not shown (PictoJeux " +
            object().name + ")");
    if (TagManager* store = TagManager::instance.get()) store->AddTag("consigneJeu", "ShowConsigneJeux");
}

void PictoJeux::bind() {
    engine::Registry::add<PictoJeux>("PictoJeux", "Picto").field("isDone", &PictoJeux::_isDone);
}

void PictoJeux7erreurs::init() { xml = rootOf(*this); }

void PictoJeux7erreurs::onTap(engine::PointerEvent&) {
    silence();
    if (UiHub* hub = uiHubFor("the spot-the-differences game", "PictoJeux7erreurs", *this))
        hub->ShowQuizzMistake();
    consigne(true);
    initGameManager(_xmlFile);
}

void PictoJeux7erreurs::bind() { engine::Registry::add<PictoJeux7erreurs>("PictoJeux7erreurs", "PictoJeux"); }

void PictoJeuxDragAndDrop::init() {
    const XElement root = rootOf(*this);
    if (!root) return;
    const XElement n = XMLfunctions::GetFirstChildElement(root, "id", activeTags());
    // Without a readable number, id keeps what PictoJeux::init() put there.
    if (const auto v = n ? engine::parseInt(n.value()) : std::nullopt) id = *v;
    xml = root;
    // With two panels of the same number the first one found is used; with none, gameManager stays
    // empty and the tap logs it but goes on.
    for (DragAndDropGameManager* game : engine::SceneObject::findObjectsOfType<DragAndDropGameManager>(true))
        if (game->id == id) {
            gameManager = game;
            break;
        }
}

void PictoJeuxDragAndDrop::onTap(engine::PointerEvent&) {
    silence();
    // Game 2 plays "ShowDragAndDropGame2". The number alone opens the screen; gameManager is only
    // tested for the log line below.
    const std::string game = "ShowDragAndDropGame" + std::to_string(id);
    if (UiHub* hub = uiHubFor("the game \"" + game + "\"", "PictoJeuxDragAndDrop", *this))
        hub->PlayAnimation(game);
    if (!gameManager)
        engine::log::info("panorama: this scene has no drag-and-drop game " + std::to_string(id) +
                          " (DragAndDropGameManager): the game is not shown (PictoJeuxDragAndDrop " +
                          object().name + ")");
    consigne(false);
    initGameManager(_xmlFile);
}

void PictoJeuxDragAndDrop::bind() {
    engine::Registry::add<PictoJeuxDragAndDrop>("PictoJeuxDragAndDrop", "PictoJeux")
        .field("id", &PictoJeuxDragAndDrop::id);
}

void PictoJeuxZoomImage::init() {
    engine::log::debug("test");
    engine::log::debug(_xmlFile);
    archive_ = engine::AssetArchive::openFromContent("zoomimage");
    if (!archive_) return;  // the archive library named the file
    constexpr const char* kCanvas = "Canvas Defi Image";
    // Tested first so that a missing template gets an error naming the lost challenge.
    if (!archive_->contains(kCanvas, typeid(engine::ObjectTemplate))) {
        engine::log::error(std::string("panorama: zoomimage has no template '") + kCanvas +
                           "': the zoom challenge is not offered");
        return;
    }
    const engine::AssetRef<engine::ObjectTemplate> canvas =
        archive_->loadAsset<engine::ObjectTemplate>(kCanvas);
    engine::SceneObject* instance = canvas ? canvas->instantiate(nullptr) : nullptr;
    if (instance) animator = instance->getComponent<engine::Animator>();
    // Also reached when the template could not be loaded or instantiated, since instance is then
    // null.
    if (!animator) engine::log::info("Canvas doesn't have animator component");
}

void PictoJeuxZoomImage::onTap(engine::PointerEvent&) {
    // Does nothing after a failed step of init(), as animator is then empty.
    if (engine::Animator* a = animator.get()) a->setTrigger("Show");
}

void PictoJeuxZoomImage::bind() {
    engine::Registry::add<PictoJeuxZoomImage>("PictoJeuxZoomImage", "PictoJeux");
}

}  // namespace Kovra
