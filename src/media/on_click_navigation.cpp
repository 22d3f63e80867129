// The hub's navigation, language, mode and text-display commands: the
// language flags and the mode choice of the home screen, the ways to the map,
// home and the recognition scene, and the reading aids of the text panel.
#include "content/french_to_english.h"
#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "media/on_click_functions.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace {

void setTag(const std::string& key, const std::string& value) {
    if (Kovra::TagManager* store = Kovra::TagManager::instance.get()) store->AddTag(key, value);
}

std::string activeScene() {
    if (CustomSceneManager* flow = CustomSceneManager::instance.get()) return flow->currentSceneName();
    return engine::Scenes::activeName();
}

// The font size of the text panel's label (rich text first, as scenes use it).
float* fontSizeOf(engine::Transform& holder) {
    if (auto* rich = holder.object().getComponent<engine::RichText>()) return &rich->fontSize;
    if (auto* plain = holder.object().getComponent<engine::Text>()) return &plain->fontSize;
    return nullptr;
}

float heightOf(engine::Transform& t) {
    auto* rect = dynamic_cast<engine::RectTransform*>(&t);
    return rect ? rect->size().y : 0;
}

}  // namespace

// --- language and mode ---

void OnClickFunctions::OnFRFlagClick() {
    Data360Manager::langue = "FR";
    setTag("langue", "FR");
    setTag("mode", "guide");
    engine::Scenes::load("SCENE_PLAN");
}

void OnClickFunctions::OnGBFlagClick() {
    Data360Manager::langue = "EN";
    setTag("langue", "EN");
    setTag("mode", "guide");
    engine::Scenes::load("SCENE_PLAN");
}

void OnClickFunctions::OnDEFlagClick() {
    // Only the trigger waits for the guard: the texts and the language follow.
    ShowChoixMode();
    for (const engine::Ref<engine::SceneObject>& ref : itemsToTraduce) {
        engine::SceneObject* item = ref.get();
        if (!item) continue;
        const FrenchToEnglish* words = item->getComponent<FrenchToEnglish>();
        if (!words) {
            engine::log::warning("media: the translated item " + item->name + " has no FrenchToEnglish");
            continue;
        }
        if (auto* plain = item->getComponent<engine::Text>()) plain->text = words->texteInEnglish;
        if (auto* rich = item->getComponent<engine::RichText>()) rich->text = words->texteInEnglish;
    }
    Data360Manager::langue = "DE";
    setTag("langue", "DE");
}

void OnClickFunctions::ShowChoixMode() {
    if (proceed()) fire("ShowChoixMode");
}

void OnClickFunctions::SliderChoixValueChanged() {
    engine::Slider* slider = choixModeSlider.get();
    if (!slider) {
        engine::log::error("media: the mode switch has no slider (choixModeSlider)");
        return;
    }
    const bool playful = slider->value() == 1.0f;
    setTag("mode", playful ? "ludique" : "guide");
    const engine::Color white = engine::Color::white(), black{0, 0, 0, 1};
    if (engine::RichText* l = ludique.get()) l->color = playful ? white : black;
    if (engine::RichText* g = guide.get()) g->color = playful ? black : white;
}

void OnClickFunctions::ChoixMode(const std::string& mode) {
    Kovra::TagManager* store = Kovra::TagManager::instance.get();
    if (store) {
        store->AddTag("mode", mode);
        // The playful visit starts with its first POI open, granted once.
        if (mode == "ludique" && !store->ContainTag("poi1unlocked")) store->AddTag("poi1unlocked");
    }
    engine::Scenes::load("SCENE_PLAN");
}

// --- navigation ---

void OnClickFunctions::loadScene(const std::string& sceneName) { engine::Scenes::load(sceneName); }

void OnClickFunctions::OnPlanClick() {
    const std::int32_t n = poiToGoBackto;
    if (n <= 0) {
        setTag("scene", "SCENE_PLAN");
        engine::Scenes::load("SCENE_PLAN");
        return;
    }
    // Back to the POI whose picto brought the visitor here, once.
    Data360Manager::POInum = n;
    setTag("poinum", "poi" + std::to_string(n));
    engine::Scenes::load("pano360");
    poiToGoBackto = 0;
}

void OnClickFunctions::OnAccueilClick() { engine::Scenes::load("SCENE_ACCUEIL"); }

void OnClickFunctions::LoadSceneReco() {
    if (Data360Manager* hub = Data360Manager::instance.get())
        if (engine::SceneObject* panel = hub->loadingPanel.get()) panel->setActive(true);
    (void)engine::Scenes::loadInBackground("SCENE_RECONNAISSANCE");
}

// --- text display ---

void OnClickFunctions::ChangeTextColor() {
    engine::Transform* holder = activeScene() == "SCENE_PLAN" ? loaderCanvas.get() : canvas.get();
    if (holder)
        if (auto* a = holder->object().getComponent<engine::Animator>())
            a->setTrigger(textIsWhite ? "TextWhiteToBlack" : "TextBlackToWhite");
    textIsWhite = !textIsWhite;
}

void OnClickFunctions::ChangeTextSize() { changeTextSize(SizeChange::TwoStep); }
void OnClickFunctions::increaseTextSize() { changeTextSize(SizeChange::Up); }
void OnClickFunctions::decreaseTextSize() { changeTextSize(SizeChange::Down); }

void OnClickFunctions::changeTextSize(SizeChange change) {
    engine::Transform* content = textPanelContent.get();
    float* size = content ? fontSizeOf(*content) : nullptr;
    if (!size) {
        engine::log::error("media: the text panel's content (textPanelContent) has no text to resize");
        return;
    }
    previousTextRectSize = heightOf(*content);
    previousTextPosition = content->localPosition().y;
    switch (change) {
        case SizeChange::TwoStep:
            *size = decreaseText ? 36.0f : 50.0f;
            break;
        case SizeChange::Up:
            *size += 2;
            break;
        case SizeChange::Down:
            *size -= 2;
            break;
    }
    engine::Transform* viewport = content->parent();
    if (viewport && heightOf(*content) > heightOf(*viewport)) startSequence(waitEndOfFrame());
    switch (change) {
        case SizeChange::TwoStep:
            decreaseText = !decreaseText;
            break;
        case SizeChange::Up:
            *size = std::clamp(*size, 30.0f, 52.0f);
            break;
        case SizeChange::Down:
            *size = std::clamp(*size, 30.0f, 70.0f);
            break;
    }
}

engine::Sequence OnClickFunctions::waitEndOfFrame() {
    // After the layout of the new size: the scroll offset follows the height.
    co_await engine::endOfFrame();
    engine::Transform* content = textPanelContent.get();
    if (!content) co_return;
    const float height = heightOf(*content);
    // Before the change the text had no height (it was empty): there is no
    // reading place to keep, so the offset stays where it was.
    const float scaled = previousTextRectSize > 0 ? previousTextPosition * (height / previousTextRectSize)
                                                  : previousTextPosition;
    newTextPosition = std::isfinite(scaled) ? scaled : previousTextPosition;
    const engine::Vec3 p = content->localPosition();
    content->setLocalPosition({p.x, newTextPosition, p.z});
}
