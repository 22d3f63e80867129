#pragma once
// A hotspot that opens a 3D model with pictos of its own:
//
//   <Objet theta="0" phi="10" id="5">                   template "picto3DObject"
//     <assetbundle>tombeau</assetbundle>                 the model's archive and template
//     <Text x="0.1" y="0.2" z="0.3"><Text>...</Text></Text>
//   </Objet>
//
// or, with the scene setting pictoWithXML, the description in that file. The
// model viewer comes with the scale-model viewer; until then a tap marks the
// media visited and says so.

#include "core/xml_element.h"
#include "panorama/picto.h"

#include <string>

namespace Kovra {

class Picto3DObject : public Picto {
public:
    // The content path of an external description; empty for the usual case.
    std::string pictoWithXML;
    XDocument doc;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

}  // namespace Kovra
