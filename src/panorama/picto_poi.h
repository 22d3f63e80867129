#pragma once
// A hotspot that leads to another POI's panorama: its description's first "id"
// child is the POI number.
//
//   <POI theta="90" phi="5"><id>2</id></POI>     with the template "pictoPOI"

#include "panorama/picto.h"

#include <cstdint>

namespace Kovra {

class PictoPOI : public Picto {
public:
    std::int32_t poiId = 0;
    // The POI the visitor came from: the UI hub's way back (the hub's own
    // OnClickFunctions::poiToGoBackto, under the name the pictos know).
    static std::int32_t& poiToGoBackto;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

}  // namespace Kovra
