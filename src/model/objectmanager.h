#pragma once
// The 3D object open on screen: its model, the archive it came from and the
// pictos placed for it. The 3D-object picto fills it; the close button of the
// 3D view calls HideObject(), which releases the archive with everything
// loaded from it, removes the model and its pictos, rests the orbit viewer and,
// outside the site map, gives the panorama its view control back.
//
// Closing also puts back what opening took away, so the visitor finds the
// panorama as it was: the camera's sky and its place at the panorama's centre
// (the orbit viewer moved it round the model), the period ("epoque" was the
// model's own "tombeau" or the scale model's periods) and pinch zoom.
//
// A close button may come with a model's template, on an Objectmanager of its
// own: HideObject() on any Objectmanager closes the open one.
//
// While a model is open the tag store holds "objetState" = "objetOpen"
// ("objetClosed" once it is closed), so that the scene's own panels, buttons
// and the site map make way for the 3D view and come back after it.

#include "platform/assets/asset_archive.h"
#include "platform/assets/material.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <optional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
}

class Objectmanager : public engine::Behaviour {
public:
    // The first one created.
    static engine::Ref<Objectmanager> instance;

    static constexpr const char* kStateKey = "objetState";
    static constexpr const char* kOpenTag = "objetOpen";
    static constexpr const char* kClosedTag = "objetClosed";

    engine::Ref<engine::SceneObject> model;
    engine::AssetRef<engine::AssetArchive> objectAssebundle;
    std::vector<engine::Ref<engine::SceneObject>> objectPictos;

    void onCreate() override;
    void onDestroy() override;

    // Releases the held model archive with every asset loaded from it.
    void unloadModelArchive();
    void HideObject();

    // What opening a model changes, taken before the first model opens and put
    // back when it closes.
    struct Before {
        engine::AssetRef<engine::Material> sky;
        engine::Vec3 cameraPosition{};
        engine::Quat cameraRotation = engine::Quat::identity();
        std::optional<std::string> epoque;
        bool zoomInPano = true;
    };
    // Notes the panorama's state unless a model is open already.
    void rememberPanorama();
    // Tells the scene (through the tag store) that a model is open or closed.
    void setOpen(bool open);
    bool isOpen() const { return open_; }

    static void bind();

private:
    void restorePanorama();
    std::optional<Before> before_;
    bool open_ = false;
};
