#pragma once
// Images that follow the visit mode: the playful and the guided visit each have
// their colour (ChangeUIColor) or their sprite (ChangeUISprite). A picto whose
// medium was already visited shows its visited sprite instead.

#include "core/tag_object.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <string>

namespace engine {
class Image;
class SceneObject;
class Sprite;
}  // namespace engine

namespace Kovra {

class ChangeUIColor : public TAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string key;
    engine::Color ludiqueColor = engine::Color::white();
    engine::Color guideColor = engine::Color::white();
    engine::Ref<engine::Image> image;

    void onFirstFrame() override;
    void Refresh() override;
};

class ChangeUISprite : public TAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string key;
    engine::AssetRef<engine::Sprite> ludiqueSprite;
    engine::AssetRef<engine::Sprite> guideSprite;
    engine::AssetRef<engine::Sprite> visitedSprite;
    engine::Ref<engine::Image> image;

    void onFirstFrame() override;
    void Refresh() override;
};

}  // namespace Kovra
