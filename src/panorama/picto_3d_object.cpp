#include "panorama/picto_3d_object.h"

#include "content/xml_functions.h"
#include "panorama/not_available.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

namespace Kovra {

void Picto3DObject::init() {
    doc = pictoWithXML.empty() ? XMLfunctions::parseDocument(_xmlFile, "picto " + object().name)
                               : XMLfunctions::getXDocumentAtPath(pictoWithXML);
}

void Picto3DObject::onTap(engine::PointerEvent&) {
    baseTap();
    notAvailable("3D model viewer (Objectmanager)", "Picto3DObject", *this);
}

void Picto3DObject::bind() {
    engine::Registry::add<Picto3DObject>("Picto3DObject", "Picto")
        .field("pictoWithXML", &Picto3DObject::pictoWithXML);
}

}  // namespace Kovra
