/*
 * Steps through items read from an XML document, laying each one out and playing its video on
 * request. init() goes to step 1 and reads the items, nextPicture() advances and reads again, and
 * playVideo() works on the items as last read, so it needs an earlier successful read. The shared
 * tag store both filters the items and holds the key that marks a running sequence. Steps count
 * from 1, so item n is at index n - 1.
 */
#include "media/siege_manager.h"

#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "media/image_panel.h"
#include "media/video_player_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"

#include <utility>

engine::Ref<SiegeManager> SiegeManager::instance;

namespace {

// A static inside the function is built at first use, whatever order the program's globals are
// initialised in. An empty function selects the image panel in layOut().
SiegeManager::ItemLayout& itemLayout() {
    static SiegeManager::ItemLayout layout;
    return layout;
}

std::vector<std::string> activeTags() {
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    return store ? store->tags() : std::vector<std::string>();
}

void setTag(const std::string& key, const std::string& value) {
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) store->AddTag(key, value);
}

}  // namespace

void SiegeManager::setItemLayout(ItemLayout layout) { itemLayout() = std::move(layout); }

void SiegeManager::onCreate() {
    if (!instance) instance = this;
}

void SiegeManager::onDestroy() {
    // A sequence left half-way (the visitor goes elsewhere before its last
    // video) must not stay marked as running: the end of any later film
    // would be taken for one of its steps.
    if (instance.get() != this) return;
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    // After a normal end nextPicture() has already removed the key, so it is looked up before
    // being removed here.
    if (store && store->tagDictionary().ContainsKey("siege")) store->RemoveTagWithKey("siege");
}

// siegeItems is replaced only when the document could be read; on failure the earlier items stay,
// while lastRead is replaced as soon as a read was attempted.
bool SiegeManager::readItems() {
    if (xmlPath.empty()) {
        engine::log::error("media: the siege sequence of " + object().name + " names no document (xmlPath)");
        return false;
    }
    // The reader names a missing, unreadable or malformed file in one line.
    Kovra::ContentRead read = Kovra::readContentFile(xmlPath);
    lastRead = std::move(read.result);
    lastRead.logIssues();
    if (!read.document) return false;
    siegeItems = Kovra::XMLfunctions::GetChildsElements(Kovra::XElement::root(read.document), activeTags());
    return true;
}

void SiegeManager::layOut(bool withAnimation) {
    // The step can lie outside the list: tags that select no item leave step 1 against a size of
    // 0, and the step is also a scene field.
    if (currentSiegeStep < 1 || currentSiegeStep > static_cast<std::int32_t>(siegeItems.size())) return;
    const Kovra::XElement& item = siegeItems[static_cast<std::size_t>(currentSiegeStep - 1)];
    if (const ItemLayout& layout = itemLayout()) {
        layout(item, withAnimation);
        return;
    }
    Kovra::ImagePanel::initDiapo(item, withAnimation);
}

void SiegeManager::init() {
    setTag("siegeSlide", "firstSiegeItem");
    currentSiegeStep = 1;
    // Emptied first because a failed readItems() keeps the old list, and playVideo() would then
    // play an item of the previous run.
    siegeItems.clear();
    if (!readItems()) return;
    layOut(true);
}

void SiegeManager::nextPicture() {
    // With three items, the call made at step 3 ends the sequence and leaves the step at 3. An
    // empty list ends it at once.
    if (currentSiegeStep >= static_cast<std::int32_t>(siegeItems.size())) {
        if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) store->RemoveTagWithKey("siege");
        return;
    }
    ++currentSiegeStep;
    // Read again: the tags in force now choose the items.
    if (!readItems()) return;
    // The new list may be shorter than the step. layOut() then shows nothing, and the next call
    // ends the sequence.
    layOut(false);
}

void SiegeManager::playVideo() {
    setTag("videoState", "videoOpen");
    if (currentSiegeStep < 1 || currentSiegeStep > static_cast<std::int32_t>(siegeItems.size())) {
        engine::log::error("media: the siege sequence of " + (xmlPath.empty() ? object().name : xmlPath) +
                           " has no item " + std::to_string(currentSiegeStep) + " to play");
        return;
    }
    const Kovra::XElement& item = siegeItems[static_cast<std::size_t>(currentSiegeStep - 1)];
    const Kovra::XElement video = Kovra::XMLfunctions::GetFirstChildElement(item, "Video", activeTags());
    const std::string name = video ? video.value() : std::string();
    if (name.empty()) {
        lastRead.report(item.issue(
            "the siege item " + std::to_string(currentSiegeStep) + " (" + item.name() + ") has no Video",
            engine::log::Level::Error));
        return;
    }
    engine::log::info(name);
    if (VideoPlayerManager* manager = VideoPlayerManager::instance.get())
        manager->playSiegeVideo(name);
    else
        engine::log::error("media: no video panel (VideoPlayerManager) in this scene: the siege video '" +
                           name + "' is not played");
}

void SiegeManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<SiegeManager>("SiegeManager", "Behaviour")
        .field("xmlPath", &SiegeManager::xmlPath)
        .field("currentSiegeStep", &SiegeManager::currentSiegeStep)
        .op("init", &SiegeManager::init)
        .op("nextPicture", &SiegeManager::nextPicture)
        .op("playVideo", &SiegeManager::playVideo);
}
