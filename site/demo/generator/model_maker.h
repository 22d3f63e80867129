#pragma once
// The demo's 3D models, each written with its template into an archive of the
// content folder named after it:
// - "maquette": the scale model of the castle on its rock, in parts of its
//   periods (the hall and palisade of period 1; the keep, the curtain wall and
//   its towers of periods 2 and 3; the chapel of period 3);
// - "tombeau": a tomb chest with its lid and a recumbent figure.
// Every part is a Wavefront OBJ with its materials library (diffuse colours and
// pictures: stone, roof tiles, wood, grass, drawn here as PNG). The templates
// "<name>.prefab" are the committed files of "models.src/<name>/".

#include <filesystem>

namespace demo {

bool makeModels(const std::filesystem::path& src, const std::filesystem::path& out);

}  // namespace demo
