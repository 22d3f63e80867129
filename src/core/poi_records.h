#pragma once
// The POI records of the legacy viewers and their catalogue: plain data that the
// shared globals hub holds (its current POI and the catalogue that the circuit
// installer fills) and that the content and panorama layers read.

#include "platform/engine/asset.h"
#include "platform/engine/math.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace engine {
class Material;
class Sprite;
class Texture;
}  // namespace engine

struct Media;  // core/media_record.h

// A legacy picto of a period, as the legacy player reads it, with its media
// record (none until one is attached).
struct PictoOld {
    enum class Type {
        EPOQUE_TRANSITION = 0,
        AUDIO = 1,
        VR_MENU = 2,
        DIAPO = 3,
        VIDEO = 4,
        QUIZZ = 5,
        none = 6
    };
    engine::Vec2 pictoRotation{};
    Type PictoType = Type::none;
    std::string name;
    std::shared_ptr<Media> media;
    engine::AssetRef<engine::Sprite> pictoSprite;
};

// One period of a legacy POI: its name, its six cube faces, its pictos.
struct Epoque {
    std::string nomEpoque;
    std::vector<engine::AssetRef<engine::Texture>> facesCubiques;
    std::vector<PictoOld> pictoTransforms;

    Epoque() = default;
    explicit Epoque(std::vector<engine::AssetRef<engine::Texture>> faces) : facesCubiques(std::move(faces)) {}
};

struct POI {
    enum class Type { PANO, AUDIO, VIDEO, none };

    std::int32_t index = 0;
    std::int32_t nombreEpoque = 0;
    std::string name;
    engine::AssetRef<engine::Material> POISkyboxMaterial;
    std::vector<Epoque> epoques;
    engine::Vec2 coordonnesGPS{};
    bool visited = false;
    std::string POIAudioAsset;
    Type POIType = Type::none;
    engine::AssetRef<engine::Sprite> POIPicto;
    float rotation = 0;

    POI() = default;
    POI(std::int32_t index_, engine::AssetRef<engine::Material> material, std::vector<Epoque> epoques_)
        : index(index_),
          nombreEpoque(static_cast<std::int32_t>(epoques_.size())),
          POISkyboxMaterial(std::move(material)),
          epoques(std::move(epoques_)) {}
};

class POICatalogue : public engine::Asset {
public:
    engine::AssetRef<engine::Material> mapMaterial;
    std::string AudioCat;
    std::string VideoCat;
    std::vector<POI> POIList;

    explicit POICatalogue(std::string name = "POICatalogue") : engine::Asset(std::move(name)) {}
};
