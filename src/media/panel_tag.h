#pragma once
// A panel loaded from the content folder while one of its tags is set: the
// archive "Panel/" + the lower-cased name of the PanelTag's object holds the
// template named as the object is (capitals kept); the template's instance
// becomes the object's child. It is made once and removed when none of the
// tags is set any more; the archive is opened once and released with the
// scene's other archives.
//
//   <object name="PlanDuChateau"><PanelTag tags="plan;planEpoque"/></object>
//       archive Panel/planduchateau, template PlanDuChateau

#include "core/tag_object.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/asset.h"
#include "platform/engine/ref.h"

namespace engine {
class SceneObject;
}

namespace Kovra {

class PanelTag : public DynamicTAGObject {
public:
    engine::AssetRef<engine::AssetArchive> panelArchive;
    // The instance of the panel while it is shown.
    engine::Ref<engine::SceneObject> panel;

    // Registers its tag list; the first refresh comes with the next change.
    void onFirstFrame() override { Register(); }
    // Shows the panel; nothing when it is shown already.
    void on() override;
    // Removes the panel (at the end of the frame, as a tap in it may be the
    // cause); the archive stays open for the next time.
    void off() override;

    // Gives the text materials in `go` (inactive labels too) the app's shaders
    // of the same names, so texts that came with an archive draw with this
    // build's shaders. A shader the app lacks is a warning; the material keeps
    // its own.
    static void ReapplyShaders(engine::SceneObject* go);

    static void bind();

private:
    // The archive was missing or had no template: not tried again until the
    // tags go and come back, so one line says it.
    bool failed_ = false;
};

}  // namespace Kovra
