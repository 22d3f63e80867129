/*
 * Gives an image the colour or sprite that belongs to the value stored under key in TagManager; a
 * value other than "ludique" or "guide" selects neither. At the first frame each component adds
 * its key to m_tags, registers, finds the image on its own object and calls Refresh itself, so the
 * look does not wait for a later tag change.
 */
#include "core/change_ui_look.h"

#include "core/picto_identity.h"
#include "core/tag_manager.h"
#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"

namespace Kovra {

void ChangeUIColor::onFirstFrame() {
    // The key goes into m_tags before registerRefresh, so it is already listed when the
    // registration runs.
    m_tags.push_back(key);
    registerRefresh();
    image = object().getComponent<engine::Image>();
    Refresh();
}

void ChangeUIColor::Refresh() {
    TagManager* store = TagManager::instance.get();
    if (!store) return;
    const std::string tag = store->GetTag(key);
    engine::Image* img = image.get();
    if (!img) return;
    if (tag == "ludique")
        img->color = ludiqueColor;
    else if (tag == "guide")
        img->color = guideColor;
}

void ChangeUISprite::onFirstFrame() {
    m_tags.push_back(key);
    registerRefresh();
    image = object().getComponent<engine::Image>();
    Refresh();
}

void ChangeUISprite::Refresh() {
    TagManager* store = TagManager::instance.get();
    if (!store) return;
    const std::string tag = store->GetTag(key);
    engine::Image* img = image.get();
    if (!img) return;
    // The mode sprite is written first and the visited sprite may replace it below, so once the
    // visited tag is gone the next refresh in either mode restores the mode sprite.
    if (tag == "ludique")
        img->sprite = ludiqueSprite;
    else if (tag == "guide")
        img->sprite = guideSprite;
    // A picto on the same object whose media was visited shows the visited sprite.
    const PictoIdentity* picto = object().getComponent<PictoIdentity>();
    if (!picto) return;
    // An id of 12 looks for the tag "media_12_visited"; -1 is left out of the lookup.
    const std::int32_t id = picto->pictoId();
    if (id != -1 && store->ContainTag("media_" + std::to_string(id) + "_visited"))
        img->sprite = visitedSprite;
}

void ChangeUIColor::bind() {
    engine::Registry::add<ChangeUIColor>("ChangeUIColor", "TAGObject")
        .field("key", &ChangeUIColor::key)
        .field("ludiqueColor", &ChangeUIColor::ludiqueColor)
        .field("guideColor", &ChangeUIColor::guideColor);
}

void ChangeUISprite::bind() {
    engine::Registry::add<ChangeUISprite>("ChangeUISprite", "TAGObject")
        .field("key", &ChangeUISprite::key)
        .field("ludiqueSprite", &ChangeUISprite::ludiqueSprite)
        .field("guideSprite", &ChangeUISprite::guideSprite)
        .field("visitedSprite", &ChangeUISprite::visitedSprite);
}

}  // namespace Kovra
