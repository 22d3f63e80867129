#pragma once
// Plain records and built-in data assets that are not read from the content
// folder's XML: the circuit catalogue ("DataBases/ListData") and the site map's
// geography ("DataBases/MapData"). The POI records and catalogue of the legacy
// viewers, which the shared globals hub holds, are the core's (core/poi_records.h).
//
// The two built-in assets are XML files in the app's resources folder:
//
//   <ListData currentLanguage="FR">
//     <Circuit id="1" name="Visite" version="3" preview="fr.png" file="circuit.xml"
//              lang="Français" isDownloaded="true" langcode="FR"/>
//   </ListData>
//
//   <MapData>
//     <LatitudeLongitudeMin>45.0 3.0</LatitudeLongitudeMin>   (latitude longitude)
//     ... LatitudeLongitudeMax, PointRefLatlonMin, PointRefLatlonMax,
//         CornerPointLatlonMin, CornerPointLatlonMax
//     <Parcours showPointsParcours="false" ParcoursCol="0 0 1 1">
//       <Point>0.1 0.2</Point> ...                            (x y, fractions)
//     </Parcours>
//   </MapData>

#include "core/poi_records.h"
#include "platform/assets/resources.h"
#include "platform/assets/text_asset.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/read_result.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class Material;
class Sprite;
class Texture;
}  // namespace engine

struct Circuit {
    std::int32_t id = 0;
    std::string name;
    std::int32_t version = 0;
    std::string preview;
    std::string file;
    std::string lang;
    bool isDownloaded = false;
    std::string langcode;

    Circuit() = default;
    Circuit(std::int32_t id_, std::string name_, std::int32_t version_, std::string preview_,
            std::string file_, std::string lang_, bool isDownloaded_, std::string langcode_)
        : id(id_),
          name(std::move(name_)),
          version(version_),
          preview(std::move(preview_)),
          file(std::move(file_)),
          lang(std::move(lang_)),
          isDownloaded(isDownloaded_),
          langcode(std::move(langcode_)) {}
};

class ListData : public engine::Asset {
public:
    std::string currentLanguage;
    std::vector<Circuit> CircuitList;

    explicit ListData(std::string name = "ListData") : engine::Asset(std::move(name)) {}

    // Reads the XML form; null and one issue when it is malformed, an issue
    // with its line for each bad value (left at its default). The form
    // without `read` logs the issues.
    static std::shared_ptr<ListData> parse(std::string_view xml, const std::string& source,
                                           engine::ReadResult& read);
    static std::shared_ptr<ListData> parse(std::string_view xml, const std::string& source);
    // The built-in catalogue "DataBases/ListData"; null (logged) when missing.
    // Inline so that only its callers need the asset library.
    static std::shared_ptr<ListData> loadBuiltIn() {
        auto text = engine::Resources::load<engine::TextAsset>("DataBases/ListData");
        return text ? parse(text->text(), "DataBases/ListData") : nullptr;
    }
};

// A tour path of the map: vertices in map units, x from the left edge and y
// from the top edge, as fractions of the picture.
struct Parcours {
    std::vector<engine::Vec2> PointsList;
    // Authoring aids, not used by the running app.
    bool showPointsParcours = false;
    engine::Color ParcoursCol{0, 0, 1, 1};
    std::map<int, engine::Vec2> pointsParcours;
    int nbPointsParcours = 0;
};

// Each pair is (latitude, longitude) in degrees, or map units for the
// reference points.
class MapData : public engine::Asset {
public:
    engine::Vec2 LatitudeLongitudeMin{};
    engine::Vec2 LatitudeLongitudeMax{};
    engine::Vec2 PointRefLatlonMin{};
    engine::Vec2 PointRefLatlonMax{};
    engine::Vec2 CornerPointLatlonMin{};
    engine::Vec2 CornerPointLatlonMax{};
    std::vector<Parcours> myParcours;

    explicit MapData(std::string name = "MapData") : engine::Asset(std::move(name)) {}

    engine::Vec2 pointCornerLatlonMin() const { return CornerPointLatlonMin; }
    void setPointCornerLatlonMin(engine::Vec2 v) { CornerPointLatlonMin = v; }
    engine::Vec2 pointCornerLatlonMax() const { return CornerPointLatlonMax; }
    void setPointCornerLatlonMax(engine::Vec2 v) { CornerPointLatlonMax = v; }

    // As ListData::parse.
    static std::shared_ptr<MapData> parse(std::string_view xml, const std::string& source,
                                          engine::ReadResult& read);
    static std::shared_ptr<MapData> parse(std::string_view xml, const std::string& source);
    // The site's geography: "MapData.xml" of the content folder when it holds
    // one, else the built-in one; one info line names the file used. Null when
    // neither reads (logged).
    static std::shared_ptr<MapData> loadForSite();
    // The built-in geography "DataBases/MapData"; null (logged) when missing.
    static std::shared_ptr<MapData> loadBuiltIn() {
        auto text = engine::Resources::load<engine::TextAsset>("DataBases/MapData");
        return text ? parse(text->text(), "DataBases/MapData") : nullptr;
    }
};
