#pragma once
// A hotspot that opens a 3D model with pictos of its own:
//
//   <Objet theta="0" phi="10" id="5">                   template "picto3DObject"
//     <assetbundle>tombeau</assetbundle>                 the model's archive and template
//     <Text x="0.1" y="0.2" z="0.3"><Text>...</Text></Text>
//   </Objet>
//
// or, with the scene setting pictoWithXML, the description in that file. A tap
// marks the media visited, opens the archive and its template "<name>.prefab",
// places the model's pictos (with "epoque" set to the model's own "tombeau"),
// takes the panorama off the camera and its view control off, and hands the
// model to the model viewer, which turns the camera round it. An archive or a
// template that cannot be had leaves the panorama as it was (the archive
// library names what is missing).

#include "core/xml_element.h"
#include "panorama/picto.h"
#include "platform/engine/ref.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AssetArchive;
class SceneObject;
}  // namespace engine

namespace Kovra {

class Picto3DObject : public Picto {
public:
    // The content path of an external description; empty for the usual case.
    std::string pictoWithXML;
    XDocument doc;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    // The model viewer lives above the panorama and plugs itself in here when
    // its types are registered; until then a tap only marks the media visited.
    struct ModelViewer {
        // Makes sure the open-object manager exists and releases the archive
        // of the model open before (`host` is the picto's object). Returns the
        // list the model's pictos go into.
        std::function<std::vector<engine::Ref<engine::SceneObject>>*(engine::SceneObject& host)> prepare;
        // Takes the model's archive and instance (made at the scene root); the
        // orbit viewer on the main camera then turns round its first child.
        std::function<void(std::shared_ptr<engine::AssetArchive>, engine::SceneObject* model)> show;
    };
    static ModelViewer modelViewer;

    static void bind();

private:
    void openModel(const XElement& root);
};

}  // namespace Kovra
