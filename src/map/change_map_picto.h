#pragma once
// The picture of a POI button on the map: one sprite per visit mode
// ("ludique", "guide"), each with a visited form once the POI's panorama was
// opened ("poi" + id + "_visited"). It follows the mode live.

#include "core/tag_object.h"
#include "platform/assets/sprite.h"
#include "platform/engine/asset.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <string>

namespace engine {
class Image;
}

namespace Kovra {

class ChangeMapPicto : public TAGObject {
public:
    std::string key;  // the store key that holds the visit mode
    engine::AssetRef<engine::Sprite> ludiqueSprite, ludiqueVisited, guideSprite, guideVisited;
    std::int32_t poiId = 0;

    void onFirstFrame() override;
    void Refresh() override;

    static void bind();

private:
    engine::Ref<engine::Image> image;
};

}  // namespace Kovra
