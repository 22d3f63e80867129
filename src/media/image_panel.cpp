/*
 * Fills the scene's one image panel from an XML description and shows or hides it through its
 * animator. initDiapo runs the steps in order: close the audio panel, remove the old labels, swap
 * the picture, place the new labels, then fire the trigger. The static methods reach the panel
 * through `instance` and share its image, its open archive and its list of reading issues. Labels
 * are children of the image, which is how the next layout finds and removes them. Archives opened
 * here also go on Data360Manager's unload list.
 */
#include "media/image_panel.h"

#include "content/active_tags.h"
#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/animator_with_trigger.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/ui_hub.h"
#include "platform/assets/object_template.h"
#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/settings.h"
#include "platform/engine/transform.h"
#include "platform/engine/value.h"
#include "platform/ui/animator.h"

#include <sstream>
#include <typeindex>
#include <vector>

namespace Kovra {

engine::Ref<ImagePanel> ImagePanel::instance;

namespace {

// The templates archive: the open one when the picto manager has it; opened
// here otherwise and then released with the scene's other archives.
engine::AssetArchive* labelTemplates() {
    // The lookup of an open archive needs the full path, while opening takes the name relative to
    // the content folder. With a content folder "/data/content" the lookup key is
    // "/data/content/pictoprefabs"; with none set it is "pictoprefabs" alone.
    const std::string dir = engine::Settings::contentDir();
    const std::string file = (dir.empty() ? "" : dir + "/") + ImagePanel::kTemplatesArchive;
    if (auto open = engine::AssetArchive::findOpen(file)) return open.get();
    auto archive = engine::AssetArchive::openFromContent(ImagePanel::kTemplatesArchive);
    if (archive) Data360Manager::AssetToUnload.emplace_back(archive);
    return archive.get();
}

// The component of `object` registered as `typeName` (or a type derived from it).
engine::Component* componentNamed(const engine::SceneObject& object, const char* typeName) {
    const engine::TypeInfo* wanted = engine::Registry::find(typeName);
    if (!wanted) return nullptr;
    for (const auto& c : object.components()) {
        const engine::Component& component = *c;
        // A component that carries no type of its own is looked up by its dynamic C++ type: typeid
        // on the reference gives the most derived class, not Component.
        const engine::TypeInfo* t =
            component.type() ? component.type() : engine::Registry::find(std::type_index(typeid(component)));
        if (t && t->isA(wanted)) return c.get();
    }
    return nullptr;
}

// Stream formatting drops trailing zeros, so 0.5 prints as "0.5" where std::to_string would give
// "0.500000".
std::string number(float v) {
    std::ostringstream out;
    out << v;
    return out.str();
}

}  // namespace

// The first live panel keeps the role; a second one created beside it is never used by the static
// methods.
void ImagePanel::onCreate() {
    if (!instance) instance = this;
}

// The comparison keeps a panel that never held the role from clearing the reference to the one
// that does.
void ImagePanel::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

// Logs the reason itself before returning null, so callers just stop. A scene without a panel is
// only information, a panel without an image is an error.
engine::Image* ImagePanel::panelImage() {
    ImagePanel* panel = instance.get();
    if (!panel) {
        engine::log::info("media: this scene has no image panel (ImagePanel): the picture is not shown");
        return nullptr;
    }
    engine::Image* img = panel->image.get();
    if (!img)
        engine::log::error("media: the image panel " + panel->object().name +
                           " has no image to show its picture in (its \"image\" field)");
    return img;
}

void ImagePanel::initDiapo(const XElement& diapo, bool withAnimation) {
    if (LegacyPlayer::isAudioPanelVisible)
        if (UiHub* hub = UiHub::serving.get()) hub->CloseAudioPanel();
    // Past this check `instance` and its image are both set, which the unchecked uses below rely
    // on.
    if (!panelImage()) return;  // said why
    CleanImagePictos();
    if (!diapo) return;
    // Starts a fresh issue list for this layout; PlaceText adds its own issues to the same list.
    instance->lastRead = engine::ReadResult(diapo.file());
    const std::vector<std::string> tags = activeTags();
    if (const XElement bundle = XMLfunctions::GetFirstChildElement(diapo, "assetbundle", tags)) {
        setPanelImage(trimmedText(bundle.value()));
    } else {
        instance->lastRead.report(
            diapo.issue("an image description names no \"assetbundle\": there is no picture to show",
                        engine::log::Level::Error));
        // An empty name still releases the previous picture, which leads to the hiding branch
        // below.
        setPanelImage("");
    }
    if (!instance->image->sprite) {
        // The archive library named the missing or damaged archive or picture.
        // An empty frame would tell the visitor nothing: the panel stays shut,
        // and one that was showing the picture before (a sequence, another
        // picto) goes.
        AnimatorParameter hide;
        hide.animator = instance->object().getComponent<engine::Animator>();
        hide.trigger = kHideTrigger;
        hide.apply();
        return;
    }
    for (const XElement& e : XMLfunctions::GetChildsElements(diapo, tags)) {
        if (e.name() != "Text") continue;
        if (!PlaceText(e)) break;  // no template: one line, not one per label
    }
    if (!withAnimation) return;
    AnimatorParameter show;
    show.animator = instance->object().getComponent<engine::Animator>();
    show.trigger = kShowTrigger;
    if (UiHub* hub = UiHub::serving.get()) {
        hub->PlayAnimationWithAnimatorParameter(show);
        return;
    }
    // The hub only keeps animations from overlapping; a scene without one
    // still shows its picture.
    engine::log::info("media: no UI hub serves this scene: the image panel shows itself (\"Show\")");
    show.apply();
}

void ImagePanel::setPanelImage(const std::string& name) {
    engine::Image* img = panelImage();
    if (!img) return;
    ImagePanel& panel = *instance;
    // Release comes before the new archive is opened, and both references are cleared so that
    // neither the panel nor the image points at released data if the opening fails.
    if (engine::AssetArchive* shown = panel.imageAsset.get()) shown->unload(true);
    panel.imageAsset = nullptr;
    img->sprite = nullptr;
    if (name.empty()) return;
    // The archive library names a missing or damaged archive or picture.
    auto archive = engine::AssetArchive::openFromContent("image/" + name);
    if (!archive) return;
    // Kept even when the archive turns out to lack the picture, so the next call can still release
    // it.
    panel.imageAsset = archive;
    Data360Manager::AssetToUnload.emplace_back(archive);
    img->sprite = archive->loadAsset<engine::Sprite>(name);
    img->preserveAspect = true;
    if (engine::RectTransform* rect = img->object().rectTransform()) rect->pivot = {0.5f, 1};
}

// The result tells initDiapo whether to go on: true after a label with bad coordinates, since the
// next may be fine, and false when no further label could be made either.
bool ImagePanel::PlaceText(const XElement& e) {
    engine::Image* img = panelImage();
    if (!img || !e) return false;
    const std::string text = e.value();
    const std::optional<float> x = engine::parseFloat(e.attribute("x").value_or(""));
    const std::optional<float> y = engine::parseFloat(e.attribute("y").value_or(""));
    // Tests whether a number was read, not its value, so a coordinate of 0 is accepted.
    if (!x || !y) {
        const char* which = !x && !y ? "\"x\" and \"y\"" : !x ? "\"x\"" : "\"y\"";
        instance->lastRead.report(e.issue("the image label \"" + trimmedText(text) + "\" has no number in " +
                                              which + " (0 to 1 across the picture); it is left out",
                                          engine::log::Level::Error));
        return true;  // the panel goes on with the next label
    }
    engine::AssetArchive* templates = labelTemplates();
    if (!templates) return false;  // the archive library named the file
    engine::AssetRef<engine::ObjectTemplate> t = templates->loadAsset<engine::ObjectTemplate>(kLabelTemplate);
    if (!t) return false;  // named by the archive library
    engine::SceneObject* label = t->instantiate(&img->object());
    if (!label) return false;

    if (engine::Component* cartel = componentNamed(*label, kLabelTemplate)) {
        // Fields are set by registered name, so this code needs no header of the label's class.
        // Without an "audioasset" the template's own audioBundle value stays.
        engine::Registry::setField(*cartel, "cartelText", text);
        if (const auto audio = e.attribute("audioasset"))
            engine::Registry::setField(*cartel, "audioBundle", *audio);
    } else {
        engine::log::error(std::string("media: the template ") + kLabelTemplate + " of " + kTemplatesArchive +
                           " carries no " + kLabelTemplate + " component: the label \"" + trimmedText(text) +
                           "\" shows no text when tapped");
    }
    engine::RectTransform& rect = label->makeRect();
    // Equal anchors pin the label to a point that follows the image's size: on a 1000 by 500
    // rectangle, x 0.3 and y 0.6 land 300 from the left and 300 up.
    rect.anchorMin = rect.anchorMax = {*x, *y};
    rect.anchoredPosition = {0, 0};
    const engine::Vec3 p = rect.localPosition();
    engine::log::debug("cartel x " + number(p.x) + " cartel y " + number(p.y));
    return true;
}

void ImagePanel::CleanImagePictos() {
    ImagePanel* panel = instance.get();
    engine::Image* img = panel ? panel->image.get() : nullptr;
    if (!img) return;
    // The children are copied first because destroying one changes the list being walked. Every
    // child of the image goes, not only those PlaceText made.
    std::vector<engine::SceneObject*> labels;
    for (const auto& child : img->object().children()) labels.push_back(child.get());
    for (engine::SceneObject* label : labels) engine::destroyNow(label);
}

void ImagePanel::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<ImagePanel>("ImagePanel", "Behaviour").field("image", &ImagePanel::image);
}

}  // namespace Kovra
