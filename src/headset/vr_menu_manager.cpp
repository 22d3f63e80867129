/*
 * Labels the headset menu's buttons with the POI names read from each panorama's content file. The
 * menu asks each button in its list to set its text on the first frame, and again after a language
 * button has changed the language. Each refresh reads the files anew, because the name is chosen
 * by the tags active at that moment.
 */
#include "headset/vr_menu_manager.h"

#include "content/active_tags.h"
#include "content/content_text.h"
#include "content/language_choice.h"
#include "content/xml_functions.h"
#include "panorama/picto.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"

#include <sstream>

engine::Ref<VRMenuManager> VRMenuManager::instance;

namespace {

// Dereferences the document, so the caller must have checked that it is not null.
std::string documentText(const Kovra::XDocument& doc) {
    std::ostringstream out;
    doc->save(out, "  ");
    return out.str();
}

}  // namespace

// For a `poiID` of 3 this gives "3. POI 3", and the path below is "POI3/Pano.xml".
std::string VRMenuButtonText::placeholder(std::int32_t poiID) {
    return std::to_string(poiID) + ". POI " + std::to_string(poiID);
}

std::string VRMenuButtonText::panoramaPath(std::int32_t poiID) {
    return "POI" + std::to_string(poiID) + "/Pano.xml";
}

void VRMenuButtonText::setText() {
    const std::string path = panoramaPath(poiID);
    // The reader says, in one line naming the file, why a file gives nothing.
    Kovra::ContentRead read = Kovra::readContentFile(path);
    // The result outlives this call in `lastRead`, so a missing name can be added to the same
    // record further down.
    lastRead = std::move(read.result);
    lastRead.logIssues();
    const Kovra::XDocument doc = std::move(read.document);
    if (doc) engine::log::debug(documentText(doc));

    auto* label = object().getComponentInChildren<engine::Text>(true);
    if (!label) {
        engine::log::debug(object().name);
        return;
    }
    // No report is needed here, since the reader's own issues have just been logged.
    if (!doc) {
        label->text = placeholder(poiID);
        return;
    }
    const Kovra::XElement name =
        Kovra::XMLfunctions::GetFirstChildElement(Kovra::XElement::root(doc), "nom", Kovra::activeTags());
    if (!name) {
        lastRead.report(engine::ReadIssue{
            path, 0,
            "names no POI (\"nom\") for the current tags; the menu shows \"" + placeholder(poiID) + "\"",
            engine::log::Level::Info});
        label->text = placeholder(poiID);
        return;
    }
    // "[" and "]" stand for the markup's "<" and ">", as in the top bar.
    label->setText(std::to_string(poiID) + ". " + Kovra::contentMarkup(name.value()), name.origin());
}

void VRMenuButtonText::bind() {
    engine::Registry::add<VRMenuButtonText>("VRMenuButtonText", "Behaviour")
        .field("poiID", &VRMenuButtonText::poiID)
        .op("setText", &VRMenuButtonText::setText);
}

void VRLanguageButton::onTap(engine::PointerEvent&) {
    // When the choice is not accepted, the labels stay as they are and no file is read.
    if (!LanguageChoice::choose(langue)) return;
    // The POI names are read again in the new language; the menu's own texts
    // follow the "langue" tag (XMLUI).
    if (VRMenuManager* menu = VRMenuManager::instance.get()) menu->setButtonText();
}

void VRLanguageButton::bind() {
    engine::Registry::add<VRLanguageButton>("VRLanguageButton", "Picto")
        .field("langue", &VRLanguageButton::langue);
}

void VRMenuManager::onFirstFrame() {
    setButtonText();
    // The first menu to get here stays registered while it exists, so a language button refreshes
    // that menu's buttons and not those of a second one.
    if (!instance) instance = this;
}

void VRMenuManager::setButtonText() {
    // Empty entries in the list are skipped, so a missing button does not stop the others from
    // being labelled.
    for (const engine::Ref<VRMenuButtonText>& button : buttonList)
        if (VRMenuButtonText* b = button.get()) b->setText();
}

void VRMenuManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<VRMenuManager>("VRMenuManager", "Behaviour")
        .field("buttonList", &VRMenuManager::buttonList)
        .op("setButtonText", &VRMenuManager::setButtonText);
}
