/*
 * Handles the display and taps of the text, slideshow and image pictos. A text picto parses its
 * description once in init and caches its texts and flags, from which a tap picks the label, the
 * full-screen text or the gallery alone. A slideshow picto parses at each tap instead, and an
 * image picto keeps its parsed root. Panels and hub are looked up at tap time and may be absent,
 * while tags in the shared TagManager record what was opened.
 */
#include "panorama/picto_media.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "media/image_panel.h"
#include "media/text_panel.h"
#include "media/diapo.h"
#include "panorama/content_place.h"
#include "panorama/input_manager.h"
#include "panorama/sprite_scaler.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/ui/animator.h"
#include "platform/engine/transform.h"

namespace Kovra {

namespace {

// Fires `trigger` on the animator of a canvas of the hub, when it has one.
void fireOn(engine::Transform* canvas, const std::string& trigger) {
    if (!canvas) return;
    if (engine::Animator* animator = canvas->object().getComponent<engine::Animator>())
        animator->setTrigger(trigger);
}

// Without a tag store the call does nothing, so the tap code needs no check of its own.
void addTag(const std::string& tag) {
    if (TagManager* store = TagManager::instance.get()) store->AddTag(tag);
}

void setTag(const std::string& key, const std::string& value) {
    if (TagManager* store = TagManager::instance.get()) store->AddTag(key, value);
}

// The scene's slideshow panel, or null after one line naming the picto.
Diapo* slideshowFor(const std::string& type, const engine::Component& who) {
    if (Diapo* panel = Diapo::instance.get()) return panel;
    engine::log::info("panorama: no slideshow panel in this scene: the slideshow is not shown (" + type +
                      " " + who.object().name + ")");
    return nullptr;
}

}  // namespace

void notAvailable(const std::string& component, const std::string& type, const engine::Component& who) {
    engine::log::info("panorama: the " + component + " is not available yet (" + type + " " +
                      who.object().name + ")");
}

// Callers must test the result for null. `what` completes the log line, as in "the label is not
// shown (PictoText ...)", so each caller names the part that is lost.
UiHub* uiHubFor(const std::string& what, const std::string& type, const engine::Component& who) {
    if (UiHub* hub = UiHub::serving.get()) return hub;
    engine::log::info("panorama: no UI hub serves this scene: " + what + " is not shown (" + type + " " +
                      who.object().name + ")");
    return nullptr;
}

TextPanel* textPanelFor(const std::string& what, const std::string& type, const engine::Component& who) {
    if (TextPanel* panel = TextPanel::instance.get()) return panel;
    engine::log::info("panorama: this scene has no text panel (TextPanel): " + what + " is not shown (" +
                      type + " " + who.object().name + ")");
    return nullptr;
}

// The scaler is looked up again after the possible add, so an existing one and a new one are read
// the same way. With neither, floatDistanceToCamInit keeps its registered or default value.
void PictoText::onFirstFrame() {
    // One reference distance for every text picto, kept on the main camera.
    if (!SpriteScaler::instance.get())
        if (engine::Camera* cam = engine::Camera::main()) cam->object().addComponent<SpriteScaler>();
    if (SpriteScaler* scaler = SpriteScaler::instance.get())
        floatDistanceToCamInit = scaler->initialDistanceToCamera;
    // Must be read before onFrame starts writing the scale. Only x is kept, so an uneven template
    // scale becomes uniform at the first rescale.
    initialScale = transform().localScale().x;
    init();
}

// Scales the picto in proportion to its camera distance, which keeps its apparent size constant.
// With initialScale 1 and a reference of 122, a picto at distance 61 gets scale 0.5. A reference
// of zero or less would break the division, so it turns scaling off.
void PictoText::onFrame() {
    const engine::Camera* cam = engine::Camera::main();
    if (!cam || floatDistanceToCamInit <= 0) return;
    const float d = engine::Vec3::distance(transform().position(), cam->transform().position());
    const float k = initialScale * d / floatDistanceToCamInit;
    // Unchanged, the scale is left alone so that a still view stays still.
    if (transform().localScale() != engine::Vec3{k, k, k}) transform().setLocalScale({k, k, k});
}

// When parsing fails the fields keep their earlier values. On a first run that means empty text
// and false flags, so a tap takes the label path with an empty label.
void PictoText::init() {
    const XElement root = XElement::root(XMLfunctions::parseDocument(_xmlFile, "picto " + object().name));
    if (!root) return;  // the reader named the picto
    content_ = root;
    const std::vector<std::string> tags = activeTags();
    const XElement text = XMLfunctions::GetFirstChildElement(root, "Text", tags);
    // Without a "Text" child the root's own value becomes the text. hasText_ records which case
    // applied, since pictoText alone cannot tell them apart.
    pictoText = contentMarkup(text ? text.value() : root.value());
    hasText_ = bool(text);
    fullscreen_ = bool(XMLfunctions::GetFirstChildElement(root, "fullscreen", tags));
    hasDiapo_ = bool(XMLfunctions::GetFirstChildElement(root, "Diapo", tags));
    const XElement title = XMLfunctions::GetFirstChildElement(root, "Titre", tags);
    hasTitle_ = bool(title);
    if (title) title_ = contentMarkup(title.value());
    // Read back only by the log line in onTap.
    description_ = _xmlFile;
}

// The label path returns early, so it leaves pinch zoom and the tags untouched. The full-screen
// path goes on without a text panel: tags, slideshow and canvas triggers still happen.
void PictoText::onTap(engine::PointerEvent&) {
    baseTap();
    if (!fullscreen_) {
        if (TextPanel* panel = textPanelFor("the label", "PictoText", *this)) panel->setCartelText(pictoText);
        if (UiHub* hub = uiHubFor("the label", "PictoText", *this)) hub->ShowCartelText();
        engine::log::info("clicking on text");
        return;
    }
    // Pinch zoom stays off while the panel is open.
    if (Input_Manager* input = Input_Manager::instance.get()) input->zoomInPano = false;
    TextPanel* panel = textPanelFor("the full-screen text", "PictoText", *this);
    if (hasText_) {
        addTag("TextSelected");
        setTag("GalerieText", "GalerieWithText");
        if (hasDiapo_) {
            setTag("TextGalerie", "TextWithGalerie");
            // This `panel` is the slideshow and hides the text panel of the same name. Here it
            // only receives its content; the slide tags and Refresh belong to the gallery-alone
            // branch.
            if (Diapo* panel = slideshowFor("PictoText", *this)) panel->setXmlContent(content_);
            engine::log::info("settings text, content is " + description_);
        } else {
            setTag("TextGalerie", "TextWithoutGalerie");
        }
        if (panel) panel->setFullScreenText(pictoText);
    } else {
        addTag("GalerieSelected");
        setTag("GalerieText", "GalerieWithoutText");
        Diapo* panel = slideshowFor("PictoText", *this);
        // Content and both slide tags are in place before Refresh runs.
        if (panel) panel->setXmlContent(content_);
        setTag("diapoNum", "1");
        setTag("diapoState", "diapoOpen");
        if (panel) panel->Refresh();
    }
    if (UiHub* hub = uiHubFor("the text panel", "PictoText", *this)) {
        fireOn(hub->canvas.get(), "ShowTextPanel");
        if (engine::Scenes::activeName() == "SCENE_PLAN") fireOn(hub->loaderCanvas.get(), "ShowTextPanel");
    }
    // From here `panel` is the text panel again, so the title is applied for the gallery alone as
    // well.
    if (!panel) return;
    if (hasTitle_) panel->setFullScreenTitle(title_);
    panel->restoreTitleAlignment();
}

// Registered values can be replaced at start: init overwrites pictoText once the description
// parses, and onFirstFrame overwrites initialScale.
void PictoText::bind() {
    engine::Registry::add<PictoText>("PictoText", "Picto")
        .field("pictoText", &PictoText::pictoText)
        .field("initialScale", &PictoText::initialScale)
        .field("floatDistanceToCamInit", &PictoText::floatDistanceToCamInit);
}

void PictoDiapo::onTap(engine::PointerEvent&) {
    // The description is the slideshow's content; the panel shows it when the
    // scene refreshes it on the slide number below.
    const XElement root = XElement::root(XMLfunctions::parseDocument(_xmlFile, "picto " + object().name));
    if (Diapo* panel = slideshowFor("PictoDiapo", *this))
        if (root) panel->setXmlContent(root);
    // Both tags are set even when the parse failed or no slideshow exists; in those cases no new
    // content is handed over.
    setTag("diapoState", "diapoOpen");
    setTag("diapoNum", "1");
}

void PictoDiapo::bind() { engine::Registry::add<PictoDiapo>("PictoDiapo", "Picto"); }

// A failed parse leaves root_ null, which turns later taps into no-ops.
void PictoImage::init() {
    root_ = XElement::root(XMLfunctions::parseDocument(_xmlFile, "picto " + object().name));
}

void PictoImage::onTap(engine::PointerEvent&) {
    if (!root_) return;  // the reader named the picto
    ImagePanel::initDiapo(root_, true);
}

void PictoImage::bind() { engine::Registry::add<PictoImage>("PictoImage", "Picto"); }

}  // namespace Kovra
