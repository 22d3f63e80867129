#pragma once
// A POI button of the map or of the POI menu: a tap opens that POI's panorama.

#include "panorama/picto.h"

#include <cstdint>

namespace Kovra {

class POIButton : public Picto {
public:
    // The POI number, set when the button is made.
    std::int32_t poiIndex = 0;

    void init() override {}
    void onTap(engine::PointerEvent& e) override;
    std::int32_t getPoiIndex() override { return poiIndex; }
    void setPoiIndex(std::int32_t n) override { poiIndex = n; }

    static void bind();
};

}  // namespace Kovra
