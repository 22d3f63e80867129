#pragma once
// The UI command hub of a scene: the commands the scene's buttons are bound
// to (panels, menus, full screen, the slideshow, language, mode, navigation,
// text size and colour). Nearly every command fires a UI animation trigger on
// the animator of a canvas; the animations themselves are scene data.
//
// Most commands are guarded. The guard stops a person's repeated taps: for
// 0.3 s after a tap on a control has made a guarded command act, a new tap on
// that same control does nothing at all, so a double tap on a toggle keeps the
// state of the first tap. Every other command goes through, and opens the
// guard in its turn: the further commands one tap sets off (a picto that closes
// the audio panel and then shows its own), taps on other controls, and what the
// app asks by itself (watchers, sequences, a scene's first frame). A tap on
// empty screen hides or shows the whole UI, pictos included; it waits for the
// guard to close.
//
//   <object name="Canvas" id="canvas">
//     <Animator controller="ui/pano.animator.xml"/>
//     <OnClickFunctions canvas="#canvas" loaderCanvas="#loader" textDisplay="#text"
//                       textPanelContent="#textContent" cartelAnimator="#cartel/Animator"/>
//     <object name="Menu"><Button><onClick>
//       <call target="#canvas" method="OnClickFunctions.OnMenuBurgerClick"/>
//     </onClick></Button></object>
//   </object>
//
// The commands that take an animator request in code (`OnSettingsClick`,
// `PlayAnimationWithAnimatorParameter`) take, from a scene, the path of the
// object that carries its `AnimatorWithTrigger` ("Canvas/Settings").
//
// Sections of on_click_functions.cpp: lifetime and the guard; trigger-only
// commands; media panels; map-scene panels; tap to hide; page-synced text.
// The navigation, language, mode and text commands are in
// on_click_navigation.cpp.

#include "core/ui_hub.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/asset.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace engine {
struct PointerDispatch;
}

namespace engine {
class Animator;
class Image;
class RichText;
class SceneObject;
class Slider;
class Transform;
}  // namespace engine

class OnClickFunctions : public UiHub {
public:
    static void bind();  // its scene fields and operations, in the registry

    // --- shared ---
    // The hub of the scene now shown (also UiHub::serving).
    static engine::Ref<OnClickFunctions> instance;
    // The audio player bar is shown; false whenever a hub is created.
    static bool isAudioPlayerVisible;
    // The POI the map button returns to (0: none); set by the POI pictos.
    static std::int32_t poiToGoBackto;
    // What the games lend the hub: they build on the media panels, so they
    // install these when their types are registered. The score is brought up to
    // date before the score panel opens; the photo quiz's answer pictures are
    // unloaded 0.4 s after the quiz closes. Unset, the hub says what it misses.
    static std::function<void()> updateScore;
    static std::function<engine::AssetRef<engine::AssetArchive>()> quizAnswerPictures;

    // --- scene references ---
    engine::Ref<engine::Animator> cartelAnimator;
    engine::Ref<engine::Transform> textDisplay;
    engine::Ref<engine::Transform> textPanelContent;
    engine::Ref<engine::Image> fullScreenImage;
    engine::Ref<engine::SceneObject> mapAudioPlayer;
    engine::Ref<engine::SceneObject> mapDiapoPanel;
    engine::Ref<engine::SceneObject> mapFullScreenPanel;
    std::vector<engine::Ref<engine::SceneObject>> itemsToTraduce;
    engine::Ref<engine::Slider> choixModeSlider;
    engine::Ref<engine::RichText> guide;
    engine::Ref<engine::RichText> ludique;

    // --- state ---
    // True while the animation guard is open: for 0.3 s after the last guarded
    // command that acted (each opening clears it when its own time is over).
    bool isAnimating = false;
    bool isMediaPanelVisible = false;
    bool isMenuBurgerVisible = false;
    bool isMenuBurgerOnMapVisible = false;
    bool isSettingsPanelVisible = false;
    bool isVideoFullScreen = false;
    bool isUIVisible = true;
    std::int32_t prevPageIndex = 0;
    std::int32_t currentPageIndex = 0;
    bool textIsWhite = true;
    bool decreaseText = false;
    float previousTextRectSize = 0;
    float previousTextPosition = 0;
    float newTextPosition = 0;

    void onCreate() override;
    void onEnable() override;
    void onDisable() override;
    void onFrame() override;
    void onDestroy() override;

    // --- commands that only fire a trigger (guarded) ---
    void HideDiapoTopBar();
    void ShowDiapoTopBar();
    void HideImageFullScreen();
    void ShowCartelText() override;
    void HideCartelText();
    void ShowCreditsPanel();
    void CloseCreditsPanel();
    void ShowQuizzPhoto() override;
    void ShowQuizzTexte() override;
    void HideQuizzTexte();
    void ShowQuizzAnswer();
    void ShowQuizzMistake() override;
    void HideQuizzMistake();
    void HideScore();
    void PlayAnimation(const std::string& triggerName) override;

    // --- commands with further effects ---
    void ShowOrHideMediaMenu() override;
    void HideMenuAndShowAudio();
    void ShowOrHideAudioPlayer() override;
    void ShowAudioCanvas() override;
    void CloseAudioPanel() override;
    void CloseAudioTextImage();
    void ShowDiapoCanvas() override;
    void ShowDiaporamaPanel();
    void CloseDiaporamaPanel();
    void OnTextButtonClick();
    void CloseTextPanel();
    void HidePanelImage();
    void ShowVideoPanel() override;
    void CloseVideoPanel();
    void ShowVideoFullScreen();
    void ShowImageFullScreen();
    void OnMenuBurgerClick();
    void ShowOrHideMenuBurgerOnMap();
    void OnSettingsClick(const AnimatorParameter& animator);
    void HideQuizzPhoto();
    void ShowScore() override;
    void PlayAnimationSimultaneous(const std::string& triggerName);
    bool PlayAnimationWithAnimatorParameter(const AnimatorParameter& animator) override;
    void PlayAnimationWithAnimatorParameterSimultaneous(const AnimatorParameter& animator);
    void setCanHideUI(bool value) { canHideUI = value; }
    void ShowAudioPlayerOnMap();
    void HideAudioPlayerOnMap();
    void ShowDiapoPanelOnMap();
    void HideDiapoPanelOnMap();
    void HideFullScreenPanelOnMap();
    void clicked();

    // The picto layer the picto manager built: hidden and shown with the UI,
    // and hidden at once when the UI is hidden already.
    void adoptPictoCanvas(engine::Transform& layer) override;

    // The same three, for calls bound in scenes: the path of the object that
    // carries the AnimatorWithTrigger.
    void OnSettingsClickAt(const std::string& objectPath);
    void PlayAnimationWithAnimatorParameterAt(const std::string& objectPath);
    void PlayAnimationWithAnimatorParameterSimultaneousAt(const std::string& objectPath);

    // --- used by the hub itself ---
    // Opens the animation guard for 0.3 s of engine time, for the control whose
    // tap is being delivered (if any); several may run, each closes it when its
    // own time is over.
    void StartAnimation();
    // Whether a guarded command called now is a person's repeated tap: a new
    // tap on a control whose earlier tap opened a guard still open.
    bool isRepeatedTap() const;
    // Unloads `asset`, with everything loaded from it, after `waitTime` seconds.
    void WaitAndUnloadAsset(float waitTime, engine::AssetRef<engine::AssetArchive> asset);
    // The tap handler of the app-wide tap event: hides or shows the UI.
    void TapToHideOrShowUI(std::int32_t tapCount);

    // --- navigation, language, mode and text display ---
    void OnFRFlagClick();
    void OnGBFlagClick();
    void OnDEFlagClick();
    void ShowChoixMode();
    void SliderChoixValueChanged();
    void ChoixMode(const std::string& mode);
    void loadScene(const std::string& sceneName);
    void OnPlanClick();
    void OnAccueilClick();
    void LoadSceneReco();
    void ChangeTextColor();
    void ChangeTextSize();
    void increaseTextSize();
    void decreaseTextSize();

    // The guard's length, in seconds of engine time.
    static constexpr float kGuardSeconds = 0.3f;

private:
    // True, after opening the guard, when a guarded command may act.
    bool proceed();
    void fire(const std::string& trigger);  // on the animator of `canvas`
    void setDisplayedText(const std::string& text);
    void scrollTextToTop();
    // Text size: the three commands share the record and the reposition.
    enum class SizeChange { TwoStep, Up, Down };
    void changeTextSize(SizeChange change);
    engine::Sequence guardSequence(std::uint64_t gesture, engine::Ref<engine::SceneObject> control);
    engine::Sequence unloadLater(float waitTime, engine::AssetRef<engine::AssetArchive> asset);
    engine::Sequence waitEndOfFrame();
    void missing(const std::string& what) const;

    engine::Connection tapListener_;
    // The guards open now: the gesture and the control whose tap opened each
    // (none for a command the app issued outside a tap).
    struct OpenGuard {
        std::uint64_t id = 0;
        std::uint64_t gesture = 0;
        engine::Ref<engine::SceneObject> control;
    };
    std::vector<OpenGuard> openGuards_;
    std::uint64_t lastGuardId_ = 0;
};
