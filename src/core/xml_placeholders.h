#pragma once
// The panorama components as the shared globals hub creates them: by their
// registered type names "Pano" and "PictoManager", as XML-bound objects. The
// panorama viewer registers the real types under those names; while it is not
// part of the program, the hub registers these stand-ins on first use, which
// keep the element the real component would build itself from and do nothing
// else.

#include "core/xml_object.h"
#include "platform/engine/ref.h"

namespace engine {
class SceneObject;
}

namespace Kovra {

// What the hub gives a picto manager besides its element: the object under
// which the pictos that ask for it go (the site map's picture).
class PictoListObject : public XMLObject {
public:
    engine::Ref<engine::SceneObject> parent;
};

class PanoPlaceholder : public XMLObject {};

class PictoManagerPlaceholder : public PictoListObject {};

}  // namespace Kovra
