/*
 * Opens a 3D model in place of the panorama when its hotspot is tapped. The description is parsed
 * once in init() and kept in doc; each tap takes its root and passes it to openModel(). The work
 * there runs in a fixed order: release the former model, open the archive, load the template, then
 * change the tags, labels, sky and view control, and last hand the model over. The viewer itself
 * is reached through the two functions of the static modelViewer, which must both be set.
 */
#include "panorama/picto_3d_object.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "core/xml_refresher.h"
#include "panorama/content_place.h"
#include "panorama/input_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/not_available.h"
#include "panorama/picto_manager.h"
#include "panorama/sky_material.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/object_template.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

Picto3DObject::ModelViewer Picto3DObject::modelViewer;

void Picto3DObject::init() {
    doc = pictoWithXML.empty() ? XMLfunctions::parseDocument(_xmlFile, "picto " + object().name)
                               : XMLfunctions::getXDocumentAtPath(pictoWithXML);
}

void Picto3DObject::onTap(engine::PointerEvent&) {
    baseTap();
    engine::log::info("clicking on object");
    // openModel() calls both functions unchecked, so both are tested here; the visit is already
    // marked by then.
    if (!modelViewer.prepare || !modelViewer.show) {
        notAvailable("3D model viewer (Objectmanager)", "Picto3DObject", *this);
        return;
    }
    const XElement root = XElement::root(doc);
    if (!root) return;  // the reader named the description
    openModel(root);
}

void Picto3DObject::openModel(const XElement& root) {
    const std::string where = pictoWithXML.empty() ? "picto " + object().name : pictoWithXML;
    const XElement bundle = XMLfunctions::GetFirstChildElement(root, "assetbundle", activeTags());
    const std::string name = bundle ? trimmedText(bundle.value()) : std::string();
    if (name.empty()) {
        engine::log::error("panorama: the 3D object of " + where +
                           " names no \"assetbundle\"; nothing is opened");
        return;
    }
    // Only one model is open at a time: the previous archive goes first (it may
    // be the very file opened again below).
    std::vector<engine::Ref<engine::SceneObject>>* pictoList = modelViewer.prepare(object());
    auto archive = engine::AssetArchive::openFromContent(name);
    if (!archive) return;  // the archive library named the file
    Data360Manager::AssetToUnload.emplace_back(archive);
    // One name serves twice: "tombeau" opens the archive "tombeau" and loads "tombeau.prefab" from
    // it.
    const engine::AssetRef<engine::ObjectTemplate> model =
        archive->loadAsset<engine::ObjectTemplate>(name + ".prefab");
    if (!model) {
        archive->unload(true);  // the archive library named the missing template
        return;
    }

    // The last early return is behind; changes to the panorama start only here, so a failed load
    // leaves the hub, tags, sky and view control alone.
    if (UiHub* hub = UiHub::serving.get()) hub->canHideUI = false;
    if (Input_Manager* input = Input_Manager::instance.get()) input->zoomInPano = false;
    // Set before the labels and the refresh, because the label selection below calls activeTags()
    // afresh and must see the "tombeau" period.
    if (TagManager* store = TagManager::instance.get()) store->AddTag("epoque", "tombeau");
    // The model's labels, chosen with the model's pseudo-period.
    if (PictoManager* manager = PictoManager::instance.get(); manager && pictoList) {
        for (const XElement& text : XMLfunctions::GetChildsElements(root, "Text", activeTags()))
            manager->InstanciatePicto(text, *pictoList);
    } else if (!XMLfunctions::GetChildsElements(root, "Text", activeTags()).empty()) {
        engine::log::info("panorama: no picto manager in this scene: the labels of " + where +
                          " are not shown");
    }
    engine::Camera* cam = mainCamera();
    if (cam) cam->skyMaterial = nullptr;  // the panorama is no longer drawn
    if (XMLRefresher* refresher = XMLRefresher::instance.get()) refresher->Refresh();
    // MouseLook would otherwise go on steering the camera that the model viewer turns round the
    // model.
    if (cam)
        if (MouseLook* look = cam->object().getComponent<MouseLook>()) look->setEnabled(false);
    modelViewer.show(archive, model->instantiate(nullptr));
}

void Picto3DObject::bind() {
    engine::Registry::add<Picto3DObject>("Picto3DObject", "Picto")
        .field("pictoWithXML", &Picto3DObject::pictoWithXML);
}

}  // namespace Kovra
