/*
 * Runs a game of dragged pieces, from grouping them into layers to unlocking points once they are
 * all placed. At start the manager sorts the items under its object into layers; from then on each
 * item follows the pointer by itself and, on release, looks for its zone among the objects under
 * that point. The item asks the manager which layer is open, and after a placement whether the
 * game is done. The manager keeps no progress of its own: it reads isPlaced from the items at
 * every question. Texts go through GameManager, whose "Feedback" tag also holds back the success
 * animation.
 */
#include "games/drag_and_drop.h"

#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "games/game_manager.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"

#include <algorithm>
#include <set>

namespace {

void showFeedback(const std::string& name) {
    if (GameManager* games = GameManager::instance.get()) games->showFeedback(name);
}

Kovra::TagManager* tags() { return Kovra::TagManager::instance.get(); }

}  // namespace

void DropZone::bind() {
    engine::Registry::add<DropZone>("DropZone", "Behaviour")
        .field("dropZoneId", &DropZone::dropZoneId)
        .field("isInOrder", &DropZone::isInOrder)
        .field("order", &DropZone::order);
}

// --- the game ---

bool DragAndDropGameManager::Layer::isCompleted() const {
    // A reference that no longer yields an item counts as placed, so a removed item cannot block
    // its layer for good. An empty list is complete as well.
    return std::all_of(layerItems.begin(), layerItems.end(), [](const auto& item) {
        const DragAndDropGameItem* d = item.get();
        return !d || d->isPlaced;
    });
}

void DragAndDropGameManager::onFirstFrame() { init(); }

void DragAndDropGameManager::init() {
    initialised_ = true;
    // init is also a scene operation and may run again; without the clearing, a second run would
    // list the items twice.
    gameLayers.clear();
    const std::string game = "games: drag-and-drop game " + std::to_string(id) + ": ";
    for (DragAndDropGameItem* d : object().getComponentsInChildren<DragAndDropGameItem>()) {
        // No layer at or below 0 ever opens: such an item is left out, so that
        // the rest of the game can still be finished.
        if (d->layer != -1 && d->layer <= 0) {
            engine::log::error(game + "the item '" + d->object().name + "' has layer " +
                               std::to_string(d->layer) +
                               ", which never opens (layers are -1 or from 1): it is left out of the game");
            continue;
        }
        AddItem(d);
    }
    // Called once the layers are filled, because the check reads the items from them and not from
    // the scene.
    reportSetUpFaults();
    if (!gamePath.empty()) {
        const Kovra::XElement root = Kovra::XElement::root(Kovra::XMLfunctions::getXDocumentAtPath(gamePath));
        if (!root)
            engine::log::error("games: the drag-and-drop game " + std::to_string(id) + " cannot read " +
                               gamePath + ": it keeps the current game document");
        else if (GameManager* games = GameManager::instance.get())
            games->gameXml = root;
    }
}

// Compares zones and items in both directions. With items wanting zones 1 and 2 and a panel
// holding zones 1 and 3, it writes one line for the item of zone 2 and one for zone 3. An item
// left out for its layer is not counted, so a zone that only such an item names is reported too.
void DragAndDropGameManager::reportSetUpFaults() {
    const std::string game = "games: drag-and-drop game " + std::to_string(id) + ": ";
    std::set<std::int32_t> wanted;
    std::set<std::int32_t> zones;
    for (const DropZone* z : object().getComponentsInChildren<DropZone>(true)) zones.insert(z->dropZoneId);
    for (const Layer& l : gameLayers)
        for (const auto& ref : l.layerItems) {
            const DragAndDropGameItem* d = ref.get();
            if (!d) continue;
            wanted.insert(d->validDropZone);
            if (!zones.count(d->validDropZone))
                engine::log::error(game + "the item '" + d->object().name + "' belongs to drop zone " +
                                   std::to_string(d->validDropZone) +
                                   ", which the panel lacks: it cannot be placed");
        }
    for (const DropZone* z : object().getComponentsInChildren<DropZone>(true))
        if (!wanted.count(z->dropZoneId))
            engine::log::error(game + "the drop zone '" + z->object().name + "' (" +
                               std::to_string(z->dropZoneId) +
                               ") is named by no item: every drop on it is refused");
}

// Puts the item in the layer with its number, opening that layer if it is the first of it. Layers
// stay in the order in which they were met, unsorted, so code that needs the lowest one must
// search for it, as currentLayer does.
void DragAndDropGameManager::AddItem(DragAndDropGameItem* d) {
    if (!d) return;
    for (Layer& l : gameLayers)
        if (l.id == d->layer) {
            l.layerItems.emplace_back(d);
            return;
        }
    Layer fresh;
    fresh.id = d->layer;
    fresh.layerItems.emplace_back(d);
    gameLayers.push_back(std::move(fresh));
}

// Worked out afresh from the items' isPlaced at each call, so nobody has to announce that a layer
// is finished. With layers met in the order 3, 1, 2 and layer 1 complete, 3 is taken first and
// then replaced by 2.
std::optional<std::int32_t> DragAndDropGameManager::currentLayer() const {
    std::optional<std::int32_t> current;
    for (const Layer& l : gameLayers)
        if (l.id > 0 && !l.isCompleted() && (!current || l.id < *current)) current = l.id;
    return current;
}

// Counts layer -1 too, unlike currentLayer: when no numbered layer is open any more, the game may
// still be waiting for free items.
bool DragAndDropGameManager::isGameDone() const {
    return std::all_of(gameLayers.begin(), gameLayers.end(), [](const Layer& l) { return l.isCompleted(); });
}

void DragAndDropGameManager::showSuccessFeedback() {
    engine::log::info("showing success");
    startSequence(waitSuccessPanelOffAndShowSuccess());
}

engine::Sequence DragAndDropGameManager::waitSuccessPanelOffAndShowSuccess() {
    for (;;) {
        // Fetched again after each frame, since the store may have gone while the sequence was
        // suspended. Without a store the wait ends at once and the animation is still triggered.
        const Kovra::TagManager* store = tags();
        if (!store || !store->ContainTag("Feedback")) break;
        co_await engine::nextFrame();
    }
    if (engine::Animator* animator = object().getComponentInChildren<engine::Animator>())
        animator->setTrigger("ShowSuccess");
}

void DragAndDropGameManager::bind() {
    engine::Registry::add<DragAndDropGameManager>("DragAndDropGameManager", "Behaviour")
        .field("id", &DragAndDropGameManager::id)
        .field("poiToUnlock", &DragAndDropGameManager::poiToUnlock)
        .field("gamePath", &DragAndDropGameManager::gamePath)
        .op("init", &DragAndDropGameManager::init)
        .op("showSuccessFeedback", &DragAndDropGameManager::showSuccessFeedback);
}

// --- the items ---

void DragAndDropGameItem::onFirstFrame() { setUp(); }

// Runs once, at the first frame or at an earlier press or drop, whichever comes first. A second
// run would take a dragged position for the starting place and hide again the parts that a
// placement had shown.
void DragAndDropGameItem::setUp() {
    if (setUp_) return;
    setUp_ = true;
    const engine::Vec3 p = transform().position();
    initalPos_ = {p.x, p.y};
    for (const auto& part : partToActive)
        if (engine::SceneObject* o = part.get()) o->setActive(false);
    manager_ = object().getComponentInParent<DragAndDropGameManager>();
    if (!manager_)
        engine::log::error("games: the drag-and-drop item '" + object().name +
                           "' is in no game: it cannot be placed");
}

void DragAndDropGameItem::onPress(engine::PointerEvent& e) {
    setUp();
    const int fingers = engine::Input::touchCount();
    // A drag needs exactly one finger, or the mouse pointer with no finger down. A press that
    // finds two fingers clears onsprite_, which stops the item from following and makes onRelease
    // ignore the release.
    onsprite_ = fingers == 1 || (fingers == 0 && e.fingerId == engine::kMousePointerId);
    if (onsprite_) transform().setAsLastSibling();
}

void DragAndDropGameItem::onFrame() {
    if (!onsprite_) return;
    const int fingers = engine::Input::touchCount();
    // With two or more fingers down neither branch applies: the item stands still but the drag
    // goes on, and it follows again once a single finger is left.
    if (fingers == 1) {
        const engine::Vec2 at = engine::Input::touch(0)->position;
        transform().setPosition({at.x, at.y, 0});
    } else if (fingers == 0 && engine::Input::mouseButton(0)) {
        const engine::Vec2 at = engine::Input::mouse().position;
        transform().setPosition({at.x, at.y, 0});
    }
}

void DragAndDropGameItem::onRelease(engine::PointerEvent& e) {
    if (!onsprite_) return;
    // The first touch still listed gives the point; when none is listed, as with a mouse, the
    // event's own position does.
    const engine::Touch* first = engine::Input::touchCount() > 0 ? engine::Input::touch(0) : nullptr;
    const engine::Vec2 at = first ? first->position : e.position;
    // Where the finger was let go, not where the last frame put the item.
    transform().setPosition({at.x, at.y, 0});
    dropAt(at);
    onsprite_ = false;
}

void DragAndDropGameItem::backToStart() { transform().setPosition({initalPos_.x, initalPos_.y, 0}); }

// Walks the objects under the point until it meets the item's own zone, so a zone covered by other
// objects, the dragged item among them, is still reached.
void DragAndDropGameItem::dropAt(engine::Vec2 screenPoint) {
    setUp();
    for (const engine::RaycastResult& hit : engine::EventSystem::raycastAll(screenPoint)) {
        engine::SceneObject* o = hit.object.get();
        const DropZone* zone = o ? o->getComponent<DropZone>() : nullptr;
        if (!zone || zone->dropZoneId != validDropZone) {
            // Provisional: a later hit in the list can still be the right zone and place the item,
            // and its success text, if the document has one, then replaces the failure text.
            backToStart();
            showFeedback(failedMessage);
            continue;
        }
        const DragAndDropGameManager* game = manager_.get();
        const std::optional<std::int32_t> open = game ? game->currentLayer() : std::nullopt;
        // An item of layer 2 dropped on its own zone while layer 1 is unfinished finds open at 1
        // and goes back. Without a manager open is empty, so only an item of layer -1 passes.
        if (layer == -1 || (open && layer == *open))
            SuccessFeedBack();
        else
            backToStart();
        return;
    }
}

void DragAndDropGameItem::SuccessFeedBack() {
    showFeedback(sucessMessage);
    engine::log::info("item placed !");
    // Must be set before isGameDone is asked below, or the last item would still count as missing
    // and the game would never end.
    isPlaced = true;
    // Cleared here as well as in onRelease, because this method is also a scene operation and can
    // run without a release.
    onsprite_ = false;
    for (const auto& part : partToActive)
        if (engine::SceneObject* o = part.get()) o->setActive(true);
    for (const auto& part : partToHide)
        if (engine::SceneObject* o = part.get()) o->setActive(false);
    object().setActive(false);
    DragAndDropGameManager* game = manager_.get();
    if (!game) return;
    if (!game->isGameDone()) {
        engine::log::info("continue pour terminer le jeu !!");
        return;
    }
    // The success text went up at the top of this method, so the sequence finds its tag already
    // set and waits for it. It is started on the manager, not on this item, which has just been
    // switched off.
    game->showSuccessFeedback();
    for (const std::int32_t n : game->poiToUnlock) {
        // The number 5 gives the tag "poi5unlocked". The tags are added at once, without waiting
        // for the success animation.
        const std::string tag = "poi" + std::to_string(n) + "unlocked";
        if (Kovra::TagManager* store = tags()) store->AddTag(tag);
        engine::log::info("adding tag " + tag);
    }
    engine::log::info("Félicitations !!");
}

void DragAndDropGameItem::bind() {
    engine::Registry::add<DragAndDropGameItem>("DragAndDropGameItem", "Behaviour")
        .field("sucessMessage", &DragAndDropGameItem::sucessMessage)
        .field("failedMessage", &DragAndDropGameItem::failedMessage)
        .field("isPlaced", &DragAndDropGameItem::isPlaced)
        .field("layer", &DragAndDropGameItem::layer)
        .field("validDropZone", &DragAndDropGameItem::validDropZone)
        .field("partToActive", &DragAndDropGameItem::partToActive)
        .field("partToHide", &DragAndDropGameItem::partToHide)
        .op("SuccessFeedBack", &DragAndDropGameItem::SuccessFeedBack);
}
