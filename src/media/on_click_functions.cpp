// Sections: lifetime and the guard; trigger-only commands; media panels;
// map-scene panels; tap to hide; page-synced text; helpers; registry.
#include "media/on_click_functions.h"

#include "core/custom_scene_manager.h"
#include "core/legacy_player.h"
#include "core/scene_flow.h"
#include "media/image_panel.h"
#include "media/slideshow_carousel.h"
#include "media/text_panel.h"
#include "media/video_player_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/engine.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <optional>

engine::Ref<OnClickFunctions> OnClickFunctions::instance;
bool OnClickFunctions::isAudioPlayerVisible = false;
std::int32_t OnClickFunctions::poiToGoBackto = 0;
// Hooks filled from outside this class. Calling an empty std::function throws, so ShowScore and
// HideQuizzPhoto test them first.
std::function<void()> OnClickFunctions::updateScore;
std::function<engine::AssetRef<engine::AssetArchive>()> OnClickFunctions::quizAnswerPictures;

namespace {

// Accepts a null holder, so callers can pass a scene field that was never set.
engine::Animator* animatorOn(engine::Transform* holder) {
    return holder ? holder->object().getComponent<engine::Animator>() : nullptr;
}

// Does nothing when the holder or its animator is absent; a scene without one of the canvases
// needs no special case.
void fireOn(engine::Transform* holder, const std::string& trigger) {
    if (engine::Animator* a = animatorOn(holder)) a->setTrigger(trigger);
}

void stopMainAudio() {
    if (engine::AudioSource* source = mainAudioSource()) source->stop();
}

// The scene manager's name wins when there is one; the engine's own active scene is only the
// fallback.
std::string activeScene() {
    if (CustomSceneManager* flow = CustomSceneManager::instance.get()) return flow->currentSceneName();
    return engine::Scenes::activeName();
}

// The AnimatorWithTrigger on the object at `path` (from the scene's roots, or
// by name), as a request.
std::optional<AnimatorParameter> requestAt(const std::string& path) {
    // "Menu/Panel/Button" is split into the root "Menu" and the remainder "Panel/Button"; a path
    // without a slash names the root itself. Several roots may share a name, so the walk goes on
    // until one of them holds the remainder. Inactive roots are passed over.
    engine::SceneObject* found = nullptr;
    const std::size_t slash = path.find('/');
    const std::string root = path.substr(0, slash);
    for (engine::SceneObject* r : engine::Engine::current().roots())
        if (r->name == root && r->activeInHierarchy()) {
            found = slash == std::string::npos ? r : r->find(path.substr(slash + 1));
            if (found) break;
        }
    // Falls back to a search by name with the whole path as given, for objects that are not roots.
    if (!found) found = engine::SceneObject::findByName(path);
    const AnimatorWithTrigger* a = found ? found->getComponent<AnimatorWithTrigger>() : nullptr;
    if (!a) {
        engine::log::error("media: no AnimatorWithTrigger at '" + path + "': the animation is not played");
        return std::nullopt;
    }
    return a->parameter();
}

}  // namespace

// --- lifetime and the guard ---

void OnClickFunctions::onCreate() {
    // A hub destroyed with its scene reads null, so the next scene's takes over.
    if (!instance) {
        // Both references are set together, so the hub that other code reaches through `serving`
        // is the same one as `instance`.
        instance = this;
        serving = this;
    }
    // This flag is static and would otherwise carry the previous scene's value into the new one,
    // making the first toggle hide a player that is not shown.
    isAudioPlayerVisible = false;
    isMediaPanelVisible = false;
}

// Listening only while enabled keeps a switched-off hub from reacting to taps. The listener
// captures `this`, so it must be disconnected before the object goes.
void OnClickFunctions::onEnable() {
    tapListener_ = Event_Manager::OnTap().addListener([this](std::int32_t n) { TapToHideOrShowUI(n); });
}

void OnClickFunctions::onDisable() {
    tapListener_.disconnect();
    // Switching the object off abandons the guard's sequences: a guard left
    // open would refuse taps once the object is back.
    isAnimating = false;
    openGuards_.clear();
}

// Disconnects here as well, so the captured pointer cannot be called after destruction whichever
// way the object ends.
void OnClickFunctions::onDestroy() { tapListener_.disconnect(); }

// The guard is there for a person's repeated taps, not for the app's own
// work: one tap often makes several guarded commands act (an image picto
// closes the audio panel, then shows the image panel), and watchers and
// sequences ask for panels whenever their moment comes. So a guarded command
// is refused only when it comes from a new tap (a later gesture) on the very
// control whose earlier tap opened a guard that is still open.
engine::Sequence OnClickFunctions::guardSequence(std::uint64_t gesture,
                                                 engine::Ref<engine::SceneObject> control) {
    // Guards may overlap, and the vector shifts as they end, so each sequence finds its own entry
    // by id, not by position. With guards 4 and 5 open, the end of 4 removes only entry 4.
    const std::uint64_t id = ++lastGuardId_;
    openGuards_.push_back({id, gesture, std::move(control)});
    isAnimating = true;
    co_await engine::seconds(kGuardSeconds);
    isAnimating = false;
    std::erase_if(openGuards_, [id](const OpenGuard& g) { return g.id == id; });
}

void OnClickFunctions::StartAnimation() {
    // Outside a pointer dispatch the guard is recorded with gesture 0 and no control. Such an
    // entry never blocks anyone, because isRepeatedTap only compares against a real control.
    const engine::PointerDispatch* tap = engine::EventSystem::dispatching();
    startSequence(guardSequence(tap ? tap->gesture : 0, tap ? tap->target : nullptr));
}

bool OnClickFunctions::isRepeatedTap() const {
    const engine::PointerDispatch* tap = engine::EventSystem::dispatching();
    engine::SceneObject* control = tap ? tap->target.get() : nullptr;
    if (!control) return false;  // not a person's tap: the app's own request
    // Suppose gesture 7 on a button opens a guard. Another command within gesture 7 passes, since
    // the gesture is the same. Gesture 8 on that button is refused while the guard is open, but
    // gesture 8 on a different button passes.
    return std::any_of(openGuards_.begin(), openGuards_.end(), [&](const OpenGuard& g) {
        return g.control.get() == control && g.gesture != tap->gesture;
    });
}

// Opens a guard as a side effect when it answers true. Commands call it before touching any flag,
// so a refused tap leaves the visible state and the flags in step.
bool OnClickFunctions::proceed() {
    if (isRepeatedTap()) return false;
    StartAnimation();
    return true;
}

void OnClickFunctions::fire(const std::string& trigger) { fireOn(canvas.get(), trigger); }

// Both parameters are taken by value because the coroutine outlives the call that started it;
// references could dangle by the time the wait ends.
engine::Sequence OnClickFunctions::unloadLater(float waitTime, engine::AssetRef<engine::AssetArchive> asset) {
    co_await engine::seconds(waitTime);
    if (engine::AssetArchive* archive = asset.get()) archive->unload(true);
}

void OnClickFunctions::WaitAndUnloadAsset(float waitTime, engine::AssetRef<engine::AssetArchive> asset) {
    startSequence(unloadLater(waitTime, std::move(asset)));
}

// --- trigger-only commands ---

void OnClickFunctions::HideDiapoTopBar() {
    // The commands of this section share one pattern: pass the guard, then fire a trigger on the
    // main canvas. The trigger strings must match the animator's own spelling, letter for letter.
    if (proceed()) fire("HideDiapoTopBar");
}
void OnClickFunctions::ShowDiapoTopBar() {
    if (proceed()) fire("ShowDiapoTopBar");
}
void OnClickFunctions::HideImageFullScreen() {
    if (proceed()) fire("HideImageFullScreen");
}
void OnClickFunctions::ShowCartelText() {
    if (!proceed()) return;
    // The cartel has its own animator, so this trigger does not go through fire() and the canvas.
    if (engine::Animator* a = cartelAnimator.get()) a->setTrigger("ShowCartel");
}
void OnClickFunctions::HideCartelText() {
    if (!proceed()) return;
    if (engine::Animator* a = cartelAnimator.get()) a->setTrigger("HideCartel");
}
void OnClickFunctions::ShowCreditsPanel() {
    if (proceed()) fire("ShowCreditsPanel");
}
void OnClickFunctions::CloseCreditsPanel() {
    if (proceed()) fire("CloseCreditsPanel");
}
void OnClickFunctions::ShowQuizzPhoto() {
    if (proceed()) fire("ShowQuizzPhoto");
}
void OnClickFunctions::ShowQuizzTexte() {
    if (proceed()) fire("ShowQuizzTexte");
}
void OnClickFunctions::HideQuizzTexte() {
    if (proceed()) fire("HideQuizzTexte");
}
void OnClickFunctions::ShowQuizzAnswer() {
    // The trigger is written with one "z" although the command has two; the same holds for the
    // mistake panel's pair. Aligning the spelling here alone would stop the animation.
    if (proceed()) fire("ShowQuizAnswer");
}
void OnClickFunctions::ShowQuizzMistake() {
    if (proceed()) fire("ShowQuizMistake");
}
void OnClickFunctions::HideQuizzMistake() {
    if (proceed()) fire("HideQuizMistake");
}
void OnClickFunctions::HideScore() {
    if (proceed()) fire("HideScore");
}
void OnClickFunctions::PlayAnimation(const std::string& triggerName) {
    if (proceed()) fire(triggerName);
}

// --- media panels ---

void OnClickFunctions::ShowOrHideMediaMenu() {
    if (!proceed()) return;
    // The flag is read before it is flipped: it still describes what is on screen when the trigger
    // is chosen.
    fire(isMediaPanelVisible ? "HideMediaMenu" : "ShowMediaMenu");
    isMediaPanelVisible = !isMediaPanelVisible;
}

void OnClickFunctions::HideMenuAndShowAudio() {
    if (!proceed()) return;
    fire("HideMenuAndShowAudio");
    // Sets both flags outright, not by toggling, because the single trigger leaves the menu closed
    // and the player open whatever came before.
    isAudioPlayerVisible = true;
    isMediaPanelVisible = false;
}

void OnClickFunctions::ShowOrHideAudioPlayer() {
    if (!proceed()) return;
    // Flipped first, unlike in ShowOrHideMediaMenu, so the lines below read the new state. Going
    // from shown to hidden gives false, which fires "HideAudioPlayer" and stops the sound.
    isAudioPlayerVisible = !isAudioPlayerVisible;
    fire(isAudioPlayerVisible ? "ShowAudioPlayer" : "HideAudioPlayer");
    if (!isAudioPlayerVisible) stopMainAudio();
}

void OnClickFunctions::ShowAudioCanvas() {
    engine::log::info("showing audio panel");
    if (!proceed()) return;
    // The local shared_ptr keeps the media alive to the end of the method even if the current
    // media is replaced meanwhile.
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    if (!media) {
        missing("current media (the audio panel has nothing to show)");
        return;
    }
    // Plain audio only needs its panel. Audio with images and text goes on to set up the carousel
    // and the first page of text.
    if (!media->isAudioTexteImage) {
        fire("ShowAudioPanel");
        return;
    }
    LegacyPlayer::isPanelVisible = true;
    // Goes back to the first page, which matches the first text set below.
    SlideshowCarousel::currentPage = 0;
    fire("ShowAudioTexteImage");
    if (SlideshowCarousel* c = SlideshowCarousel::instance.get())
        c->init();
    else
        missing("slideshow carousel");
    // front() on an empty vector is undefined, so media without texts shows an empty string.
    setDisplayedText(media->imageTexte.empty() ? std::string() : media->imageTexte.front());
    scrollTextToTop();
}

void OnClickFunctions::CloseAudioPanel() {
    if (!proceed()) return;
    fire("CloseAudioPanel");
    // ImagePanel::initDiapo tests this flag before asking for the audio panel to close; clearing
    // it here avoids a second, needless close.
    LegacyPlayer::isAudioPanelVisible = false;
    stopMainAudio();
}

void OnClickFunctions::CloseAudioTextImage() {
    if (!proceed()) return;
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    // No current media counts as having no text, which selects the plain closing trigger.
    const bool withText = media && media->isDiapoWithText;
    fire(withText ? "CloseDiapoTextFromPicto" : "CloseAudioTextImage");
    LegacyPlayer::isPanelVisible = false;
    // A slideshow with text leaves the main audio source as it is; only the audio variant stops
    // it.
    if (!withText) stopMainAudio();
    LegacyPlayer::isAudioPanelVisible = false;
}

void OnClickFunctions::ShowDiapoCanvas() {
    if (!proceed()) return;
    LegacyPlayer::isPanelVisible = true;
    SlideshowCarousel::currentPage = 0;
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    const bool withText = media && media->isDiapoWithText;
    fire(withText ? "ShowDiapoTextFromPicto" : "ShowDiapoFromPicto");
    if (SlideshowCarousel* c = SlideshowCarousel::instance.get())
        c->init();
    else
        missing("slideshow carousel");
    // Returning here also guarantees that `media` is not null below, since `withText` is only true
    // with a media.
    if (!withText) return;
    setDisplayedText(media->imageTexte.empty() ? std::string() : media->imageTexte.front());
    scrollTextToTop();
}

void OnClickFunctions::ShowDiaporamaPanel() {
    if (!proceed()) return;
    LegacyPlayer::isPanelVisible = true;
    SlideshowCarousel::currentPage = 0;
    fire("ShowDiaporamaPanel");
    if (SlideshowCarousel* c = SlideshowCarousel::instance.get())
        c->init();
    else
        missing("slideshow carousel");
}

void OnClickFunctions::CloseDiaporamaPanel() {
    if (!proceed()) return;
    LegacyPlayer::isPanelVisible = false;
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    // The closing trigger depends on where the slideshow was opened from: audio media and
    // slideshow media have separate ones. With no media, or one of another type, no trigger fires,
    // yet the flag is cleared and the slide archive is still released.
    const PictoOld::Type type = media ? media->mediaType : PictoOld::Type::none;
    if (type == PictoOld::Type::AUDIO) {
        fire("CloseDiaporamaPanel");
    } else if (type == PictoOld::Type::DIAPO) {
        engine::log::info("closing diapo from picto");
        fire("CloseDiapoFromPicto");
    }
    if (SlideshowCarousel* c = SlideshowCarousel::instance.get())
        if (engine::AssetArchive* archive = c->slideArchive.get()) archive->unload(true);
}

void OnClickFunctions::OnTextButtonClick() {
    if (!proceed()) return;
    fire("ShowTextPanel");
    LegacyPlayer::isPanelVisible = true;
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    // Without a current media the panel opens with an empty text, so nothing from the previous one
    // remains.
    setDisplayedText(media ? media->texte : std::string());
    scrollTextToTop();
}

void OnClickFunctions::CloseTextPanel() {
    if (!proceed()) return;
    fire("CloseTextPanel");
    // On the map scene the loader canvas gets the closing trigger too. It is taken from the
    // registered hub, which may be a different object from the one that received the call.
    if (activeScene() == "SCENE_PLAN")
        if (OnClickFunctions* hub = instance.get()) fireOn(hub->loaderCanvas.get(), "CloseTextPanel");
    LegacyPlayer::isPanelVisible = false;
}

void OnClickFunctions::HidePanelImage() {
    if (!proceed()) return;
    // Image panel and text panel are handled independently: a missing image panel is logged, and
    // the text cartel is still hidden and the sound stopped.
    if (Kovra::ImagePanel* panel = Kovra::ImagePanel::instance.get()) {
        if (auto* a = panel->object().getComponent<engine::Animator>()) a->setTrigger("Hide");
        if (engine::AssetArchive* archive = panel->imageAsset.get()) archive->unload(true);
    } else {
        missing("image panel (ImagePanel)");
    }
    if (Kovra::TextPanel* text = Kovra::TextPanel::instance.get())
        if (auto* a = text->object().getComponent<engine::Animator>()) a->setTrigger("HideCartel");
    stopMainAudio();
}

void OnClickFunctions::ShowVideoPanel() {
    if (!proceed()) return;
    fire("ShowVideoPanel");
    engine::log::info("showing videopanel");
    LegacyPlayer::isPanelVisible = true;
}

void OnClickFunctions::CloseVideoPanel() {
    if (!proceed()) return;
    fire("CloseVideoPanel");
    LegacyPlayer::isPanelVisible = false;
    // Hiding the panel does not end playback by itself, so the player is stopped explicitly.
    if (VideoPlayerManager* videos = VideoPlayerManager::instance.get()) videos->stopVideo();
    LegacyPlayer::isAudioPanelVisible = false;
}

void OnClickFunctions::ShowVideoFullScreen() {
    if (!proceed()) return;
    // Chosen from the state before the tap, then flipped; the guard above keeps a quick second tap
    // from reversing it midway.
    fire(isVideoFullScreen ? "HideVideoFullScreen" : "ShowVideoFullScreen");
    isVideoFullScreen = !isVideoFullScreen;
}

void OnClickFunctions::ShowImageFullScreen() {
    if (!proceed()) return;
    if (engine::Image* image = fullScreenImage.get()) {
        SlideshowCarousel* c = SlideshowCarousel::instance.get();
        // Shows the carousel's current picture. The page is signed, so it is tested against 0
        // before the cast to an unsigned index. With 3 pictures, page 2 is the last usable one;
        // page 3 is logged and the image keeps its previous sprite.
        const std::int32_t page = SlideshowCarousel::currentPage;
        if (c && page >= 0 && static_cast<std::size_t>(page) < c->slideImages.size())
            image->sprite = c->slideImages[static_cast<std::size_t>(page)];
        else
            engine::log::info("media: the slideshow carousel has no picture at page " + std::to_string(page) +
                              " to show full screen");
        image->preserveAspect = true;
    }
    // The map scene switches a panel object on directly, while other scenes animate the canvas.
    if (engine::Scenes::activeName() == "SCENE_PLAN") {
        if (engine::SceneObject* panel = mapFullScreenPanel.get()) panel->setActive(true);
    } else {
        fire("ShowImageFullScreen");
    }
}

void OnClickFunctions::OnMenuBurgerClick() {
    if (!proceed()) return;
    fire(isMenuBurgerVisible ? "CloseMenuBurger" : "ShowMenuBurger");
    isMenuBurgerVisible = !isMenuBurgerVisible;
}

void OnClickFunctions::ShowOrHideMenuBurgerOnMap() {
    // Checked here without opening a guard. If the check were left to PlayAnimation alone, a
    // refused tap would fire nothing but still flip the flag below, and the menu and flag would
    // disagree.
    if (isRepeatedTap()) return;
    // The trigger goes through PlayAnimation, which opens the guard itself.
    PlayAnimation(isMenuBurgerOnMapVisible ? "HideMenuBurger" : "ShowMenuBurger");
    isMenuBurgerOnMapVisible = !isMenuBurgerOnMapVisible;
}

void OnClickFunctions::OnSettingsClick(const AnimatorParameter& animator) {
    if (!proceed()) return;
    if (engine::Animator* a = animator.animator.get())
        a->setTrigger(isSettingsPanelVisible ? animator.trigger2 : animator.trigger);
    isSettingsPanelVisible = !isSettingsPanelVisible;
}

void OnClickFunctions::HideQuizzPhoto() {
    if (!proceed()) return;
    fire("HideQuizzPhoto");
    // The archive is asked for now, at the tap, and unloaded 0.4 seconds later, so the pictures
    // stay loaded for that long after the hide trigger.
    if (quizAnswerPictures)
        WaitAndUnloadAsset(0.4f, quizAnswerPictures());
    else
        missing("quiz (QuizzManager: its answer pictures are not unloaded)");
}

void OnClickFunctions::ShowScore() {
    // The score is brought up to date even when the panel is not shown.
    if (updateScore)
        updateScore();
    else
        missing("score (ScoreManager.updateScore)");
    if (proceed()) fire("ShowScore");
}

void OnClickFunctions::PlayAnimationSimultaneous(const std::string& triggerName) {
    // Opens a guard without asking isRepeatedTap, so this command is never refused itself, though
    // its guard still counts against a later tap on the same control.
    StartAnimation();
    fire(triggerName);
}

// The result tells the caller whether the trigger was applied or the tap refused.
bool OnClickFunctions::PlayAnimationWithAnimatorParameter(const AnimatorParameter& animator) {
    if (!proceed()) return false;
    animator.apply();
    return true;
}

void OnClickFunctions::PlayAnimationWithAnimatorParameterSimultaneous(const AnimatorParameter& animator) {
    StartAnimation();
    animator.apply();
}

// The variants ending in "At" take an object path as text, the form scene bindings use, and bind()
// registers them under the names without "At". A path that leads to no request is logged by
// requestAt and nothing plays.
void OnClickFunctions::OnSettingsClickAt(const std::string& objectPath) {
    if (auto r = requestAt(objectPath)) OnSettingsClick(*r);
}
void OnClickFunctions::PlayAnimationWithAnimatorParameterAt(const std::string& objectPath) {
    if (auto r = requestAt(objectPath)) PlayAnimationWithAnimatorParameter(*r);
}
void OnClickFunctions::PlayAnimationWithAnimatorParameterSimultaneousAt(const std::string& objectPath) {
    if (auto r = requestAt(objectPath)) PlayAnimationWithAnimatorParameterSimultaneous(*r);
}

// --- map-scene panels ---

void OnClickFunctions::ShowAudioPlayerOnMap() {
    // The map panels are switched on and off as objects, with no guard and no trigger, so repeated
    // calls simply leave them in the same state.
    if (engine::SceneObject* o = mapAudioPlayer.get()) o->setActive(true);
}
void OnClickFunctions::HideAudioPlayerOnMap() {
    if (engine::SceneObject* o = mapAudioPlayer.get()) o->setActive(false);
    // Runs even when no map player is set, so the sound ends in any case.
    stopMainAudio();
}
void OnClickFunctions::ShowDiapoPanelOnMap() {
    // The panel is activated before the carousel is initialised.
    if (engine::SceneObject* o = mapDiapoPanel.get()) o->setActive(true);
    if (SlideshowCarousel* c = SlideshowCarousel::instance.get())
        c->init();
    else
        missing("slideshow carousel");
}
void OnClickFunctions::HideDiapoPanelOnMap() {
    if (engine::SceneObject* o = mapDiapoPanel.get()) o->setActive(false);
}
void OnClickFunctions::HideFullScreenPanelOnMap() {
    if (engine::SceneObject* o = mapFullScreenPanel.get()) o->setActive(false);
}
void OnClickFunctions::clicked() { engine::log::info("you clicked on button 1"); }

void OnClickFunctions::adoptPictoCanvas(engine::Transform& layer) {
    if (pictoCanvas) return;  // the scene's own
    // The first layer offered is kept when the scene set none. If the UI is hidden at that moment,
    // the newcomer gets the hide trigger at once; otherwise it would stay visible and be out of
    // step at the next toggle.
    pictoCanvas = &layer;
    if (!isUIVisible) fireOn(&layer, "HidePictoCanvas");
}

// --- tap to hide ---

void OnClickFunctions::TapToHideOrShowUI(std::int32_t tapCount) {
    // A tap on empty screen waits for every guard: hiding the UI while a panel
    // is still opening or closing would leave the two half done.
    if (tapCount != 1 || !canHideUI || isAnimating) return;
    // The first touch gives the position, and the mouse stands in when there is none.
    engine::Vec2 at{};
    if (const engine::Touch* t = engine::Input::touch(0))
        at = t->position;
    else
        at = engine::Input::mouse().position;
    // A tap on a button or a panel is theirs.
    if (!engine::EventSystem::raycastAll(at).empty()) return;
    // Opens the guard directly, since an open one was already ruled out through isAnimating at the
    // top.
    StartAnimation();
    if (isUIVisible) {
        // One flag drives all three layers, so they are triggered together and a layer the scene
        // lacks is skipped by fireOn.
        fireOn(canvas.get(), "HideUI");
        fireOn(pictoCanvas.get(), "HidePictoCanvas");
        fireOn(loaderCanvas.get(), "HideLoaderCanvas");
    } else {
        fireOn(canvas.get(), "ShowUI");
        fireOn(pictoCanvas.get(), "ShowPictoCanvas");
        fireOn(loaderCanvas.get(), "ShowLoaderCanvas");
    }
    isUIVisible = !isUIVisible;
}

// --- page-synced text ---

void OnClickFunctions::onFrame() {
    const std::shared_ptr<Media> media = LegacyPlayer::currentPlayingMedia;
    if (!media || !(media->isAudioTexteImage || media->isDiapoWithText)) return;
    // Compares the page seen last frame with the carousel's page now, so the text is rewritten
    // only on a change: moving from 0 to 1 writes it once, and the next frame finds 1 and 1 and
    // stops. A panel reopened on the page last seen causes no change here, which is why the show
    // commands set the first text themselves.
    prevPageIndex = currentPageIndex;
    currentPageIndex = SlideshowCarousel::currentPage;
    if (prevPageIndex == currentPageIndex) return;
    const auto page = static_cast<std::size_t>(currentPageIndex);
    // A page with no text of its own clears the display so the previous page's text does not
    // linger.
    setDisplayedText(currentPageIndex >= 0 && page < media->imageTexte.size() ? media->imageTexte[page]
                                                                              : std::string());
    scrollTextToTop();
}

// --- helpers ---

void OnClickFunctions::setDisplayedText(const std::string& text) {
    engine::Transform* holder = textDisplay.get();
    if (!holder) return;
    // Rich text is preferred when the holder has both kinds; a holder with neither is left alone.
    if (auto* rich = holder->object().getComponent<engine::RichText>())
        rich->text = text;
    else if (auto* plain = holder->object().getComponent<engine::Text>())
        plain->text = text;
}

void OnClickFunctions::scrollTextToTop() {
    engine::Transform* content = textPanelContent.get();
    if (!content) return;
    const engine::Vec3 p = content->localPosition();
    // Only the vertical offset is reset; x and z keep the values the layout gave them.
    content->setLocalPosition({p.x, 0, p.z});
}

// `what` is a noun phrase without its article, because the sentence supplies it: "slideshow
// carousel" becomes "the slideshow carousel is not available yet". The object's name tells which
// hub reported it.
void OnClickFunctions::missing(const std::string& what) const {
    engine::log::info("media: the " + what + " is not available yet (OnClickFunctions " + object().name +
                      ")");
}

// --- registry ---

void OnClickFunctions::bind() {
    using engine::RunState;
    RunState::add(instance);
    RunState::add(isAudioPlayerVisible);
    RunState::add(poiToGoBackto);
    using H = OnClickFunctions;
    // These strings are what scenes bind to, so renaming one breaks the scenes that use it even
    // though the code still compiles. They need not equal the method names: the credits commands
    // are registered both with and without the accent, and "OnSettingsClick" leads to the variant
    // that takes a path.
    engine::Registry::add<H>("OnClickFunctions", "Behaviour")
        .field("canvas", &H::canvas)
        .field("pictoCanvas", &H::pictoCanvas)
        .field("loaderCanvas", &H::loaderCanvas)
        .field("cartelAnimator", &H::cartelAnimator)
        .field("textDisplay", &H::textDisplay)
        .field("textPanelContent", &H::textPanelContent)
        .field("fullScreenImage", &H::fullScreenImage)
        .field("mapAudioPlayer", &H::mapAudioPlayer)
        .field("mapDiapoPanel", &H::mapDiapoPanel)
        .field("mapFullScreenPanel", &H::mapFullScreenPanel)
        .field("itemsToTraduce", &H::itemsToTraduce)
        .field("choixModeSlider", &H::choixModeSlider)
        .field("guide", &H::guide)
        .field("ludique", &H::ludique)
        .field("canHideUI", &H::canHideUI)
        .field("textIsWhite", &H::textIsWhite)
        .field("decreaseText", &H::decreaseText)
        .op("HideDiapoTopBar", &H::HideDiapoTopBar)
        .op("ShowDiapoTopBar", &H::ShowDiapoTopBar)
        .op("HideImageFullScreen", &H::HideImageFullScreen)
        .op("ShowCartelText", &H::ShowCartelText)
        .op("HideCartelText", &H::HideCartelText)
        .op("ShowCréditsPanel", &H::ShowCreditsPanel)
        .op("CloseCréditsPanel", &H::CloseCreditsPanel)
        .op("ShowCreditsPanel", &H::ShowCreditsPanel)
        .op("CloseCreditsPanel", &H::CloseCreditsPanel)
        .op("ShowQuizzPhoto", &H::ShowQuizzPhoto)
        .op("ShowQuizzTexte", &H::ShowQuizzTexte)
        .op("HideQuizzTexte", &H::HideQuizzTexte)
        .op("ShowQuizzAnswer", &H::ShowQuizzAnswer)
        .op("ShowQuizzMistake", &H::ShowQuizzMistake)
        .op("HideQuizzMistake", &H::HideQuizzMistake)
        .op("HideScore", &H::HideScore)
        .op("PlayAnimation", &H::PlayAnimation)
        .op("ShowOrHideMediaMenu", &H::ShowOrHideMediaMenu)
        .op("HideMenuAndShowAudio", &H::HideMenuAndShowAudio)
        .op("ShowOrHideAudioPlayer", &H::ShowOrHideAudioPlayer)
        .op("ShowAudioCanvas", &H::ShowAudioCanvas)
        .op("CloseAudioPanel", &H::CloseAudioPanel)
        .op("CloseAudioTextImage", &H::CloseAudioTextImage)
        .op("ShowDiapoCanvas", &H::ShowDiapoCanvas)
        .op("ShowDiaporamaPanel", &H::ShowDiaporamaPanel)
        .op("CloseDiaporamaPanel", &H::CloseDiaporamaPanel)
        .op("OnTextButtonClick", &H::OnTextButtonClick)
        .op("CloseTextPanel", &H::CloseTextPanel)
        .op("HidePanelImage", &H::HidePanelImage)
        .op("ShowVideoPanel", &H::ShowVideoPanel)
        .op("CloseVideoPanel", &H::CloseVideoPanel)
        .op("ShowVideoFullScreen", &H::ShowVideoFullScreen)
        .op("ShowImageFullScreen", &H::ShowImageFullScreen)
        .op("OnMenuBurgerClick", &H::OnMenuBurgerClick)
        .op("ShowOrHideMenuBurgerOnMap", &H::ShowOrHideMenuBurgerOnMap)
        .op("OnSettingsClick", &H::OnSettingsClickAt)
        .op("HideQuizzPhoto", &H::HideQuizzPhoto)
        .op("ShowScore", &H::ShowScore)
        .op("PlayAnimationSimultaneous", &H::PlayAnimationSimultaneous)
        .op("PlayAnimationWithAnimatorParameter", &H::PlayAnimationWithAnimatorParameterAt)
        .op("PlayAnimationWithAnimatorParameterSimultaneous",
            &H::PlayAnimationWithAnimatorParameterSimultaneousAt)
        .op("setCanHideUI", &H::setCanHideUI)
        .op("ShowAudioPlayerOnMap", &H::ShowAudioPlayerOnMap)
        .op("HideAudioPlayerOnMap", &H::HideAudioPlayerOnMap)
        .op("ShowDiapoPanelOnMap", &H::ShowDiapoPanelOnMap)
        .op("HideDiapoPanelOnMap", &H::HideDiapoPanelOnMap)
        .op("HideFullScreenPanelOnMap", &H::HideFullScreenPanelOnMap)
        .op("clicked", &H::clicked)
        .op("TapToHideOrShowUI", &H::TapToHideOrShowUI)
        .op("OnFRFlagClick", &H::OnFRFlagClick)
        .op("OnGBFlagClick", &H::OnGBFlagClick)
        .op("OnDEFlagClick", &H::OnDEFlagClick)
        .op("ShowChoixMode", &H::ShowChoixMode)
        .op("SliderChoixValueChanged", &H::SliderChoixValueChanged)
        .op("ChoixMode", &H::ChoixMode)
        .op("loadScene", &H::loadScene)
        .op("OnPlanClick", &H::OnPlanClick)
        .op("OnAccueilClick", &H::OnAccueilClick)
        .op("LoadSceneReco", &H::LoadSceneReco)
        .op("ChangeTextColor", &H::ChangeTextColor)
        .op("ChangeTextSize", &H::ChangeTextSize)
        .op("increaseTextSize", &H::increaseTextSize)
        .op("decreaseTextSize", &H::decreaseTextSize);
}
