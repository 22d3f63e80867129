#pragma once
// What the core knows of a picto (a hotspot of the panorama or the map): its
// media number, which marks the media it opens as visited ("media_" + id +
// "_visited"). The picto components of the panorama viewer implement it; the
// core finds it on an object without knowing those components.

#include <cstdint>

namespace Kovra {

class PictoIdentity {
public:
    virtual ~PictoIdentity() = default;
    // The media number; -1 when the picto has none.
    virtual std::int32_t pictoId() const = 0;
};

}  // namespace Kovra
