/*
 * Runs a group of language buttons that share one static reference to the selected object.
 * Hovering only changes colours, while a tap goes through Select, which moves the selection,
 * records the code in the shared catalogue, rewrites the pop-up texts from a caption table and
 * shows or hides the install button. The codes tie these steps together: a button's code is
 * compared as an exact string with the caption table and with each circuit's langcode.
 */
#include "content/language_selection.h"

#include "content/circuit_list_parser.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"

#include <array>

engine::Ref<engine::SceneObject> LanguageSelection::selectedLanguage;

namespace {

struct Captions {
    const char* code;
    const char* download;
    const char* cancel;
    const char* stop;
    const char* progress;
};

// The pop-up's button captions per language; the progress captions end with a
// space because the percentage follows them.
constexpr std::array<Captions, 4> kCaptions{{
    {"FR", "TELECHARGER", "ANNULER", "STOP", "Téléchargement... "},
    {"UK", "DOWNLOAD", "CANCEL", "STOP", "Download... "},
    {"DE", "DOWNLOADEN", "ANNULLIEREN", "STOPP", "Download... "},
    {"IT", "CARICARE", "ANNULLA", "STOP", "Caricamento... "},
}};

// Takes null, so the result of a reference's get() can be passed in unchecked.
LanguageSelection* selectionOf(engine::SceneObject* object) {
    return object ? object->getComponent<LanguageSelection>() : nullptr;
}

void setText(const engine::Ref<engine::Text>& label, const std::string& text) {
    if (engine::Text* t = label.get()) t->text = text;
}

}  // namespace

void LanguageSelection::onFirstFrame() {
    selectedColor = engine::Color{224 / 255.0f, 39 / 255.0f, 78 / 255.0f, 1.0f};
    unselectedTextColor = engine::Color{50 / 255.0f, 50 / 255.0f, 50 / 255.0f, 1.0f};
    if (buttonLanguage == "FR") selectedLanguage = &object();
}

// Compares codes, not objects, so two buttons with the same code both count as selected. False
// while nothing is selected.
bool LanguageSelection::isSelected() const {
    const LanguageSelection* selected = selectionOf(selectedLanguage.get());
    return selected && selected->buttonLanguage == buttonLanguage;
}

void LanguageSelection::highlight() {
    if (auto* background = object().getComponent<engine::Image>()) background->color = selectedColor;
    if (engine::Text* caption = buttonText.get()) caption->color = engine::Color::white();
}

void LanguageSelection::reset() {
    if (auto* background = object().getComponent<engine::Image>()) background->color = engine::Color::white();
    if (engine::Text* caption = buttonText.get()) caption->color = unselectedTextColor;
}

void LanguageSelection::onPointerEnter(engine::PointerEvent&) { highlight(); }

void LanguageSelection::onPointerLeave(engine::PointerEvent&) {
    // The selected button keeps its highlight when the pointer leaves; the others go back to their
    // plain colours.
    if (!isSelected()) reset();
}

void LanguageSelection::onTap(engine::PointerEvent&) { Select(); }

void LanguageSelection::Select() {
    if (isSelected()) return;
    // Must come before the reference is overwritten below: after that the old button can no longer
    // be reached and would stay highlighted.
    if (LanguageSelection* previous = selectionOf(selectedLanguage.get())) previous->reset();

    selectedLanguage = &object();
    engine::log::info(buttonLanguage);
    if (ListData* catalogue = CircuitListParser::myListData.get())
        catalogue->currentLanguage = buttonLanguage;

    highlight();

    for (const Captions& c : kCaptions) {
        // A code missing from the table matches no row, so the pop-up keeps its previous texts.
        if (buttonLanguage != c.code) continue;
        setText(popupTitreUI, popupTitre);
        setText(popupDescriptionUI, popupDescription);
        setText(boutonDL, c.download);
        setText(boutonCANCEL, c.cancel);
        setText(boutonSTOP, c.stop);
        setText(barreTel, c.progress);
    }

    ListData* catalogue = CircuitListParser::myListData.get();
    engine::Button* install = boutonINSTALLAION.get();
    if (!catalogue || !install) return;
    // There is no break, so the last circuit with this code decides. With two "FR" circuits, the
    // first downloaded and the second not, the button is hidden and then shown again. If none
    // matches, it keeps its state.
    for (const Circuit& circuit : catalogue->CircuitList)
        if (circuit.langcode == buttonLanguage) install->object().setActive(!circuit.isDownloaded);
}

void LanguageSelection::bind() {
    engine::RunState::add(selectedLanguage);
    engine::Registry::add<LanguageSelection>("LanguageSelection", "Behaviour")
        .field("buttonLanguage", &LanguageSelection::buttonLanguage)
        .field("buttonText", &LanguageSelection::buttonText)
        .field("selectedColor", &LanguageSelection::selectedColor)
        .field("unselectedTextColor", &LanguageSelection::unselectedTextColor)
        .field("popupTitreUI", &LanguageSelection::popupTitreUI)
        .field("popupDescriptionUI", &LanguageSelection::popupDescriptionUI)
        .field("popupTitre", &LanguageSelection::popupTitre)
        .field("popupDescription", &LanguageSelection::popupDescription)
        .field("boutonDL", &LanguageSelection::boutonDL)
        .field("boutonCANCEL", &LanguageSelection::boutonCANCEL)
        .field("boutonSTOP", &LanguageSelection::boutonSTOP)
        .field("barreTel", &LanguageSelection::barreTel)
        .field("boutonINSTALLAION", &LanguageSelection::boutonINSTALLAION)
        .op("Select", &LanguageSelection::Select);
}
