#pragma once
// The UI command hub of the scene now shown, as the core asks it for things:
// an animation a button or a hint requests, the score panel of loadScene(-3),
// and the panels that pictos and the legacy player open. The hub itself
// (OnClickFunctions) lives with the media screens, which build on the core; it
// derives from this interface and serves through `serving`.

#include "core/animator_with_trigger.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <string>

namespace engine {
class Transform;
}

class UiHub : public engine::Behaviour {
public:
    // The hub serving the scene now shown: set by the hub when it takes over,
    // null (a destroyed hub reads null) when the scene has none, in which case
    // requests are dropped.
    static engine::Ref<UiHub> serving;
    // Registers `serving` as run-wide (engine::RunState); the hub is no type
    // of its own, so the core's registration calls it.
    static void bind();

    // The scene's main UI canvas, whose animator receives almost every
    // trigger, and the second canvas of the map scene (may be missing).
    engine::Ref<engine::Transform> canvas;
    engine::Ref<engine::Transform> loaderCanvas;
    // The layer that holds the pictos, whose animator a tap on empty screen
    // hides and shows with the UI. The picto layer exists only once the picto
    // manager has built it, so the manager hands it over (adoptPictoCanvas);
    // a scene may name another.
    engine::Ref<engine::Transform> pictoCanvas;
    // Whether a tap on empty screen may hide the UI.
    bool canHideUI = true;

    // Fires the request's trigger, or sets its bool parameter, unless it is a
    // person's repeated tap within the animation guard; true when it did.
    virtual bool PlayAnimationWithAnimatorParameter(const AnimatorParameter& animator) = 0;
    // Updates the score and shows the score panel.
    virtual void ShowScore() = 0;

    // Panels opened from pictos and from the legacy player; each fires its
    // trigger unless it is a person's repeated tap within the animation guard.
    virtual void ShowCartelText() = 0;
    virtual void ShowAudioCanvas() = 0;
    virtual void ShowDiapoCanvas() = 0;
    virtual void ShowOrHideAudioPlayer() = 0;
    virtual void ShowQuizzPhoto() = 0;
    virtual void ShowQuizzTexte() = 0;
    virtual void ShowQuizzMistake() = 0;
    // Asked by the media panels: the image panel's set-up closes the audio
    // panel, the video tap opens the video panel, the media-menu tap toggles
    // the media menu.
    virtual void CloseAudioPanel() = 0;
    virtual void ShowVideoPanel() = 0;
    virtual void ShowOrHideMediaMenu() = 0;
    // Fires any trigger by name on the main canvas.
    virtual void PlayAnimation(const std::string& triggerName) = 0;

    // The picto manager's layer, once built: it becomes `pictoCanvas` when the
    // scene named none (or the one it named is gone).
    virtual void adoptPictoCanvas(engine::Transform& layer);
};
