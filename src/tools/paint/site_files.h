#pragma once
// Writing a content folder's generated files: the pieces the demo site's
// generator and `vestige new` share, so both paint and pack them the same way.
// Every function returns false when a file cannot be written (one line on
// stderr naming it).

#include "face_painter.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <span>
#include <string>
#include <vector>

namespace sitepaint {

// Writes `bytes` to `target`, making the folders on its way.
bool writeFile(const std::filesystem::path& target, std::span<const std::uint8_t> bytes);
bool writePng(const std::filesystem::path& target, const engine::image::Image& picture);

// A round disc of the colour on a clear square, one pixel of soft edge (the
// carousel's page marks, the compass dial).
engine::image::Image paintDisc(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b);

// The templates archive "pictoprefabs": the given template entries and every
// picto's icon (picto_painter.h).
bool writeTemplatesArchive(const std::filesystem::path& target,
                           std::vector<engine::assets::ArchiveEntry> templates);

// Paints the face archive of one POI from its panorama description `panoXml`:
// for each of its periods (the French "epoque" labels, directly or in a
// "groupe") the six faces that `paint` makes, JPEG, under "POI<poi>_<period>_<face>.jpg",
// into `out`/"poi_" + its "assetbundle" number. The number of periods, or -1
// when the description does not read (logged on stderr).
using FacePaint = std::function<engine::image::Image(const FaceDesign&)>;
int writeFaceArchive(const std::filesystem::path& panoXml, int poi, const std::filesystem::path& out,
                     int side, const FacePaint& paint);

}  // namespace sitepaint
