#include "model/register_model_types.h"

#include "model/change_maquette_epoque.h"
#include "model/look_at_camera.h"
#include "model/look_at_target.h"
#include "model/maquette_object.h"
#include "model/model_viewer.h"
#include "model/object_pictos.h"
#include "model/object_viewer.h"
#include "model/objectmanager.h"
#include "model/outline_manager.h"
#include "model/pointer_maquette.h"
#include "model/render_materiel_blend.h"
#include "model/set_render_queue.h"
#include "panorama/picto_3d_object.h"
#include "panorama/register_panorama_types.h"
#include "platform/engine/registry.h"
#include "platform/render/mesh_renderer.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerModelTypes() {
    registerPanoramaTypes();
    engine::registerRenderTypes();
    // The panorama's 3D-object picto opens its models here.
    Kovra::Picto3DObject::modelViewer = {model_viewer::prepare, model_viewer::show};
    if (engine::Registry::find("LookAtTarget")) return;

    // The open object and the orbit viewer.
    LookAtTarget::bind();
    Objectmanager::bind();
    ObjectPictos::bind();

    // The scale model's periods.
    ChangeMaquetteEpoque::bind();
    MaquetteObject::bind();

    // Turning, billboards and render order.
    ObjectViewer::bind();
    PointerMaquette::bind();
    LookAtCamera::bind();
    OutlineManager::bind();
    setRenderQueue::bind();
    RenderMaterielBlend::bind();
}
