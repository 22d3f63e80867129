#pragma once
// Stand-ins that the scene-load hook attaches while the panorama viewer and the
// picto manager are not linked into the program: they keep the XML element the
// real component would build itself from, and do nothing else. The layers that
// bring the real components replace them through Data360Manager's seams.

#include "core/tag_object.h"
#include "platform/engine/ref.h"

#include <pugixml.hpp>

#include <memory>

namespace engine {
class SceneObject;
}

namespace Kovra {

class XmlContentPlaceholder : public TAGObject {
public:
    std::shared_ptr<const pugi::xml_document> document;
    pugi::xml_node xmlContent;

    void Refresh() override {}
};

class PanoPlaceholder : public XmlContentPlaceholder {};

class PictoManagerPlaceholder : public XmlContentPlaceholder {
public:
    engine::Ref<engine::SceneObject> parent;
};

}  // namespace Kovra
