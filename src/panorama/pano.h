#pragma once
// The panorama of a POI, built from its description "POI" + n + "/Pano.xml" on
// its first frame: the period labels for the dial, the angle to north for view
// control, the POI's name for the top bar, the picto list for a new picto
// manager, and the archive "poi_" + k of the cube faces of every period, whose
// period 1 it shows.
//
//   <Pano>
//     <nom>La cour</nom>                     name in the top bar, as written
//     <epoque>Moyen Âge</epoque>             1 to 3, one per period, "[" "]" = "<" ">"
//     <angleToNorth>35.5</angleToNorth>      degrees, "." decimals
//     <Picto path="POI2/pictos.xml"/>        the picto list
//     <assetbundle>2</assetbundle>           the face archive "poi_2"
//   </Pano>
//
// Every element is chosen by the tag filter ("tags", "groupe"); only the first
// match of each single element counts.

#include "core/xml_object.h"
#include "platform/assets/background_load.h"
#include "platform/assets/texture.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace Kovra {

class Pano : public XMLObject {
public:
    // The picto manager of this panorama, created by Refresh when missing.
    engine::Ref<XMLObject> manager;

    // The last panorama's period labels (brackets converted) and angle to
    // north, as handed to the dial and view control (tools and tests read them).
    static std::vector<std::string> periodLabels;
    static std::optional<float> angleToNorth;

    void onCreate() override;
    void onFirstFrame() override;
    void Refresh() override;
    void init() {}

    // Opens the face archive "poi_" + n and decodes its faces while frames go
    // on, period 1 first: each period goes to the blender as soon as all its
    // faces are in, and period 1 shows as soon as it is there. Leaving the
    // scene first cancels the decoding.
    void loadSkybox(std::int32_t n);
    // Whether faces of the archive are still being decoded.
    bool facesLoading() const { return faces_.running(); }

    // Hands the periods to the dial (MoletteManager::takePeriods; none: the
    // dial is not touched), and gives view control its north when read.
    void handToDialAndView(const std::vector<XElement>& epoques, std::optional<float> north);

    // The description's content path, for log lines ("POI1/Pano.xml").
    const std::string& source() const { return source_; }
    // What the last Refresh found wrong in the description, each issue at its
    // line (logged as it was read).
    engine::ReadResult lastRead;
    static void bind();

private:
    // One decoded face handed over; a period's last one hands the period over.
    void faceArrived(const engine::LoadedAsset& face);
    void facesDone();

    std::string source_;
    std::string facesArchive_;  // "poi_2", for log lines
    engine::BackgroundLoad faces_;
    std::vector<engine::AssetRef<engine::Texture>> arrived_;  // of the period being decoded
};

}  // namespace Kovra
