// The tour line that asks whether something is drawn: a mesh (a part of the
// scale model in this period) or a UI graphic.
#include "platform/render/render_tour_commands.h"

#include "platform/assets/mesh.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tour_commands.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/graphic.h"

namespace engine {
namespace {

// Whether the mesh renderer at PATH draws, or the UI graphic there shows (not
// faded out to nothing).
bool expectDrawn(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2 || (a[1] != "true" && a[1] != "false"))
        return line.fail("expect-drawn PATH true|false");
    SceneObject* o = findPath(a[0]);
    auto* renderer = o ? o->getComponent<MeshRenderer>() : nullptr;
    auto* graphic = o && !renderer ? o->getComponent<Graphic>() : nullptr;
    if (!renderer && !graphic) return line.fail("no mesh renderer or UI graphic at " + a[0]);
    const bool drawn = renderer ? renderer->isActiveAndEnabled() && renderer->visible && renderer->mesh
                                : graphic->isActiveAndEnabled() && graphic->visibleAlpha() > 0.001f;
    if (drawn == (a[1] == "true")) return true;
    return line.fail(a[0] + (drawn ? " is drawn" : " is not drawn"));
}

}  // namespace

void addRenderTourCommands() {
    TourCommands::add("expect-drawn", {"PATH true|false"},
                      "the mesh renderer at PATH draws, or the UI graphic at PATH shows", expectDrawn);
}

}  // namespace engine
