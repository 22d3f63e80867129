#pragma once
// The site map of the demo, written under OUT/ui/map by paintMap:
// - "plan_1.jpg" to "plan_3.jpg": the square site plan (1024 texels a side,
//   north up, east right) in each period: a wooden palisade and huts round a
//   meadow, then the stone castle with its gatehouse, keep, watchtower and
//   barn, then today's ruins with paved paths and trees. The tour path is
//   drawn on each, from the gate past the gatehouse and the courtyard to the
//   keep. The places sit where plan.xml's coordinates put them on the map's
//   corners: (x, y from the top) = (longitude fraction, 1 - latitude fraction).
// - "poi_guide.png", "poi_guide_visited.png", "poi_ludique.png",
//   "poi_ludique_visited.png": the POI buttons' pins by visit mode, the visited
//   ones with a tick;
// - "name_plate.png" and its sprite settings "name_plate.sprite": the dark
//   plate, drawn sliced, that carries a pin's name;
// - "user_marker.png": the visitor's marker, an arrow pointing north.

#include <filesystem>

namespace sitepaint {

bool paintMap(const std::filesystem::path& out);
// The pins, the name plate and the visitor's marker alone, for a site with
// plans of its own.
bool paintMapMarkers(const std::filesystem::path& out);

}  // namespace sitepaint
