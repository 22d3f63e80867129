#pragma once
// Small components of the app's lifetime: the keep-alive of long-lived
// objects, the app-wide events, the headset start-up, and one-line start-up
// settings.

#include "platform/video/video_player.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <functional>

// Keeps its object across scene loads. The first one of the run serves; the
// copies that a scene brings when it is entered again remove their objects.
class dontDestroyOnLoad : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<dontDestroyOnLoad> _instance;

    void onCreate() override;
};

// The two app-wide events. Handlers run in subscription order; raising an
// event without handlers does nothing.
class Event_Manager : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    using TapAction = std::function<void(std::int32_t tapCount)>;
    using ChangeAreaDelegate = std::function<void()>;

    static engine::Event<std::int32_t>& OnTap();
    static engine::Event<>& OnChangeArea();

    static void OnTapActions(std::int32_t tapCount);
    static void OnChangeAreaActions();

    // The same, for calls bound in scenes.
    void raiseTap(std::int32_t tapCount) { OnTapActions(tapCount); }
    void raiseChangeArea() { OnChangeAreaActions(); }
};

// Opens the headset menu (or Data360Manager::sceneToLoad when set) on its
// first frame.
class SceneLoader : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    void onFirstFrame() override;
};

// A scene carrying it turns the app into the headset build.
class GearBuildSettings : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    void onCreate() override;
};

// Starts the looping video on its object (the engine's VideoPlayer) at
// frame 380, once the video is open.
class frameonstart : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static constexpr int kStartFrame = 380;
    engine::Ref<engine::VideoPlayer> player;

    void onCreate() override;
};

// Kept for scenes that carry it: one per run, it does nothing when the app quits.
class myOnApplicationQuit : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    static engine::Ref<myOnApplicationQuit> instance;

    void onCreate() override;
};
