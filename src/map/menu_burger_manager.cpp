/*
 * Fills the POI menu from plan.xml in a single pass. The POI elements found under the visit's tags
 * are sorted by id, and each gets a button from makeButton, then its index, its icon and its
 * label. Icon and label are found by child position, so dropIcon and setLabel have to agree on
 * whether the icon is still there. An extra button for the scale model follows, with its POIButton
 * swapped for a Picto3DObject. An unreadable plan ends the build before any button, the model's
 * included.
 */
#include "map/menu_burger_manager.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "map/poi_button.h"
#include "panorama/picto.h"
#include "panorama/picto_3d_object.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/object_template.h"
#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

#include <algorithm>

namespace Kovra {
namespace {

// Room the label keeps on its left when a button has no icon.
constexpr float kNoIconPadding = 85;

// Without a TagManager the list is empty, and the plan is still searched with it.
std::vector<std::string> currentTags() {
    TagManager* store = TagManager::instance.get();
    return store ? store->tags() : std::vector<std::string>{};
}

// Call it once per button at most: it destroys whatever child comes first, and after the icon that
// is the label. The removal must be immediate, because setLabel then expects the label at position
// 0.
void dropIcon(engine::SceneObject& button) {
    const auto& children = button.children();
    if (!children.empty()) engine::destroyNow(children.front().get());
    if (auto* layout = button.getComponent<engine::HorizontalLayoutGroup>())
        layout->paddingLeft = kNoIconPadding;
}

void setLabel(engine::SceneObject& button, const std::string& text, bool iconRemoved,
              engine::Origin origin = {}) {
    const auto& children = button.children();
    const std::size_t at = iconRemoved ? 0 : 1;  // the second child, counted before the icon went
    if (children.size() <= at) return;
    if (auto* label = children[at]->getComponentInChildren<engine::Text>(true))
        label->setText(text, std::move(origin));
}

}  // namespace

// Works on the UTF-8 bytes in place; every replacement keeps the length, and characters outside
// the handled ranges pass through unchanged.
std::string MenuBurgerManager::menuName(std::string_view name) {
    std::string s = trimmedText(name);
    for (std::size_t i = 0; i < s.size(); ++i) {
        auto c = static_cast<unsigned char>(s[i]);
        if (c >= 'a' && c <= 'z') {
            s[i] = static_cast<char>(c - 32);
        } else if (c == 0xC3 && i + 1 < s.size()) {  // à..þ (not ÷) to À..Þ
            auto n = static_cast<unsigned char>(s[i + 1]);
            // Small letters sit 0x20 above their capitals in the second byte: é, C3 A9, becomes É,
            // C3 89. ß (9F) and ÿ (BF) lie outside the range and stay as they are.
            if (n >= 0xA0 && n <= 0xBE && n != 0xB7) s[i + 1] = static_cast<char>(n - 0x20);
            ++i;
        } else if (c == 0xC5 && i + 1 < s.size()) {  // œ to Œ
            if (static_cast<unsigned char>(s[i + 1]) == 0x93) s[i + 1] = static_cast<char>(0x92);
            ++i;
        }
    }
    return s;
}

void MenuBurgerManager::onFirstFrame() { build(); }

engine::SceneObject* MenuBurgerManager::makeButton() {
    engine::ObjectTemplate* tmpl = menuBurgerButtonTemplate.get();
    engine::Transform* list = menuBurger.get();
    // build stops at the first null, so this error is logged once per build and not once per POI.
    if (!tmpl || !list) {
        engine::log::error(
            "map: the POI menu " + object().name +
            " has no button template (menuBurgerButtonTemplate) or list (menuBurger): it stays empty");
        return nullptr;
    }
    return tmpl->instantiate(&list->object());
}

void MenuBurgerManager::build() {
    const XDocument doc = XMLfunctions::getXDocumentAtPath("plan.xml");
    const XElement root = XElement::root(doc);
    if (!root) return;  // the reader named the file
    const std::vector<std::string> tags = currentTags();

    std::vector<XElement> pois = XMLfunctions::GetChildsElements(root, "poi", tags);
    for (XElement& e : XMLfunctions::GetChildsElements(root, "poi_vuforia", tags))
        pois.push_back(std::move(e));
    // A missing or non-numeric id counts as 0, for the sorting as well as for the button's index.
    auto idOf = [](const XElement& e) {
        const auto text = e.attribute("id");
        const auto n = text ? engine::parseInt(*text) : std::nullopt;
        return n ? *n : 0;
    };
    // The two kinds were appended one after the other, so the sort mixes them: poi 1 and 3 with
    // poi_vuforia 2 give 1, 2, 3. Being stable, it keeps a poi ahead of a poi_vuforia with the
    // same id.
    std::stable_sort(pois.begin(), pois.end(),
                     [&](const XElement& a, const XElement& b) { return idOf(a) < idOf(b); });

    for (const XElement& poi : pois) {
        const int id = idOf(poi);
        if (!poi.attribute("id") || !engine::parseInt(*poi.attribute("id")))
            engine::log::error("map: plan.xml: a <" + poi.name() +
                               "> has no numeric \"id\"; its menu entry opens POI 0");
        // A POI without a "nom" still gets its button, and the blank replaces whatever text the
        // template's label carries.
        std::string name = " ";
        const XElement nom = XMLfunctions::GetFirstChildElement(poi, "nom", tags);
        if (nom)
            name = menuName(nom.value());
        else
            engine::log::error("Le nom du POI n'a pas été trouvé");

        engine::SceneObject* button = makeButton();
        // Leaves the whole build, the model's entry included, since a further attempt would lack
        // the same template or list.
        if (!button) return;
        if (auto* poiButton = button->getComponent<POIButton>()) poiButton->poiIndex = id;

        bool iconRemoved = false;
        const XElement icone = XMLfunctions::GetFirstChildElement(poi, "icone", tags);
        if (icone) {
            const std::string v = trimmedText(icone.value());
            // The sprites already taken from the last archive stay with their buttons.
            if (iconeAsset) iconeAsset->unload(false);
            // The same trimmed text names the archive under "image/" and the sprite inside it, so
            // the two names have to match.
            iconeAsset = engine::AssetArchive::openFromContent("image/" + v);
            const auto& children = button->children();
            engine::Image* icon =
                children.empty() ? nullptr : children.front()->getComponent<engine::Image>();
            // When the archive does not open, the icon child stays with the template's own
            // picture. iconRemoved therefore remains false and the label is still the second
            // child.
            if (iconeAsset) {
                // Registered even if the first child has no Image, because the archive is open
                // either way.
                Data360Manager::AssetToUnload.emplace_back(iconeAsset);
                if (icon) {
                    icon->sprite = iconeAsset->loadAsset<engine::Sprite>(v);
                    icon->preserveAspect = true;
                }
            }
        } else {
            dropIcon(*button);
            iconRemoved = true;
        }
        // Comes after the icon step, which decides the label's position. The origin goes along
        // only when the name came from the plan.
        setLabel(*button, name, iconRemoved, nom ? nom.origin() : engine::Origin{});
    }

    // The scale model of the main building, always last.
    engine::SceneObject* model = makeButton();
    // No message is needed here, as makeButton has already logged the reason.
    if (!model) return;
    dropIcon(*model);
    // Its name in the visit's language comes from the model's own description
    // ("nom", chosen by the tags); a description without one gives the
    // built-in French and English names.
    const XElement modelName = XMLfunctions::GetFirstChildElement(
        XElement::root(XMLfunctions::getXDocumentAtPath(kModelXml)), "nom", tags);
    if (modelName) {
        setLabel(*model, menuName(modelName.value()), true, modelName.origin());
    } else {
        TagManager* store = TagManager::instance.get();
        // Only "FR" selects the French name; another language, or no TagManager, gives the English
        // one.
        const bool french = store && store->GetTag("langue") == "FR";
        setLabel(*model, french ? kModelEntryFR : kModelEntryEN, true);
    }
    // Left in place, the POIButton would answer the tap too and open a POI's panorama beside the
    // model.
    if (auto* poiButton = model->getComponent<POIButton>()) engine::destroyNow(poiButton);
    auto* picto = model->addComponent<Picto3DObject>();
    // The same description file supplied the entry's name above, so the label and the model it
    // opens stay together.
    picto->pictoWithXML = kModelXml;
    picto->id = kModelPictoId;
}

void MenuBurgerManager::bind() {
    engine::Registry::add<MenuBurgerManager>("MenuBurgerManager")
        .field("menuBurgerButtonTemplate", &MenuBurgerManager::menuBurgerButtonTemplate)
        .field("menuBurger", &MenuBurgerManager::menuBurger)
        .op("build", &MenuBurgerManager::build);
}

}  // namespace Kovra
