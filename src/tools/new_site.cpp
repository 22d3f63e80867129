/*
 * Makes a new content folder that can be opened at once, from files built into the program and
 * pictures painted on the spot. newSite refuses a target already in use, then writeStarterFiles
 * writes the built-in files and sets the template sources aside. paintSite packs those into one
 * archive and adds placeholder faces, maps, pictures and interface images. Success is passed up as
 * a single bool, so one failed write makes the command fail.
 */
#include "tools/new_site.h"

#include "tools/paint/face_painter.h"
#include "tools/paint/map_painter.h"
#include "tools/paint/site_files.h"
#include "tools/starter_files.h"

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include <array>
#include <filesystem>
#include <fstream>
#include <string_view>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace vestige::tools {
namespace {

// Starter files under this prefix are not written to the site as they are. The closing slash
// belongs to it, so that cutting it off leaves the bare entry name: "pictoprefabs.src/a.prefab"
// becomes "a.prefab".
constexpr std::string_view kTemplatesSource = "pictoprefabs.src/";
constexpr int kFaceSide = 512;

// A face anyone tells apart: one plain colour per period, a shade per face,
// and written on it which POI, period and face it is and the archive entry
// that an author replaces with the real face.
engine::image::Image placeholderFace(const sitepaint::FaceDesign& d) {
    static constexpr std::array<engine::Color, 3> kPeriods = {engine::Color{0.55f, 0.36f, 0.2f, 1},
                                                              engine::Color{0.2f, 0.36f, 0.55f, 1},
                                                              engine::Color{0.25f, 0.5f, 0.3f, 1}};
    static constexpr std::array<const char*, 6> kFaces = {"front", "left", "back", "right", "up", "down"};
    // Periods count from 1 and the three colours repeat: period 4 looks like period 1.
    const engine::Color base = kPeriods[std::size_t(d.period - 1) % kPeriods.size()];
    // Runs from 0.80 for face 1 to 1.05 for face 6. The brightest channel, 0.55, then reaches
    // about 0.58, well below 1.
    const float shade = 0.75f + 0.05f * float(d.face);
    const engine::Color colour{base.r * shade, base.g * shade, base.b * shade, 1};
    // For POI 1, period 2, face 3 this is "POI1_2_3", the form of name the content check expects
    // of a face.
    const std::string entry =
        "POI" + std::to_string(d.poi) + "_" + std::to_string(d.period) + "_" + std::to_string(d.face);
    const std::string label = "POI " + std::to_string(d.poi) + "\nepoque " + std::to_string(d.period) +
                              "\nface " + std::to_string(d.face) + " / 6 (" +
                              kFaces[std::size_t(d.face - 1) % kFaces.size()] + ")\n<size=60%>" + entry +
                              ".jpg</size>";
    // A face spans more than the screen: its writing is kept small.
    return sitepaint::paintPlaceholder(d.side, d.side, colour, label, 70);
}

// A picture archive "image/<name>" holding "<name>.jpg": the image and
// slideshow pictos' pictures.
bool writePicture(const fs::path& site, const std::string& name, int width, int height,
                  engine::Color colour) {
    const auto jpeg = engine::image::encodeJpeg(
        sitepaint::paintPlaceholder(width, height, colour,
                                    "image/" + name + "\n<size=60%>" + name + ".jpg</size>"),
        88);
    // The archive itself has no extension: "image_1" becomes the file image/image_1 with the entry
    // image_1.jpg inside.
    const fs::path target = site / "image" / name;
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    return engine::assets::writeArchive(target.string(), {{name + ".jpg", jpeg}});
}

// Fills `templates` for paintSite instead of writing those files. The write stands before "&& ok",
// so after one failure the remaining files are still attempted.
bool writeStarterFiles(const fs::path& site, std::vector<engine::assets::ArchiveEntry>& templates) {
    bool ok = true;
    for (const StarterFile& f : starterFiles()) {
        const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(f.bytes.data()),
                                                  f.bytes.size());
        if (f.path.starts_with(kTemplatesSource))
            templates.push_back(
                {std::string(f.path.substr(kTemplatesSource.size())), {bytes.begin(), bytes.end()}});
        else
            ok = sitepaint::writeFile(site / std::string(f.path), bytes) && ok;
    }
    return ok;
}

// Takes the templates by value, as they are moved on into the archive. Each step is called before
// `ok` is looked at, so a failure does not keep the later pictures from being made.
bool paintSite(const fs::path& site, std::vector<engine::assets::ArchiveEntry> templates) {
    bool ok = sitepaint::writeTemplatesArchive(site / "pictoprefabs", std::move(templates));
    for (int poi = 1; poi <= 2; ++poi) {
        const fs::path pano = site / ("POI" + std::to_string(poi)) / "Pano.xml";
        // The result is compared with zero: a POI for which nothing was written counts as a
        // failure.
        ok = sitepaint::writeFaceArchive(pano, poi, site, kFaceSide, placeholderFace) > 0 && ok;
    }
    // One colour for each of the two periods, taken by period - 1; a third map needs a third
    // colour here.
    const engine::Color planColour[2] = {{0.55f, 0.45f, 0.3f, 1}, {0.35f, 0.5f, 0.35f, 1}};
    for (int period = 1; period <= 2; ++period) {
        const std::string name = "plan_" + std::to_string(period) + ".jpg";
        ok = sitepaint::writeFile(
                 site / "ui" / "map" / name,
                 engine::image::encodeJpeg(
                     sitepaint::paintPlaceholder(1024, 1024, planColour[period - 1], "ui/map/" + name, 110),
                     90)) &&
             ok;
    }
    ok = sitepaint::paintMapMarkers(site) && ok;
    ok = writePicture(site, "image_1", 960, 600, {0.45f, 0.3f, 0.5f, 1}) && ok;
    ok = writePicture(site, "diapo_1", 1024, 640, {0.3f, 0.45f, 0.5f, 1}) && ok;
    ok = writePicture(site, "diapo_2", 1024, 640, {0.5f, 0.42f, 0.25f, 1}) && ok;
    ok = sitepaint::writePng(site / "ui" / "panel_frame.png", sitepaint::paintFrame(64, 16)) && ok;
    ok = sitepaint::writePng(site / "ui" / "page_dot.png", sitepaint::paintDisc(20, 150, 150, 150)) && ok;
    ok =
        sitepaint::writePng(site / "ui" / "compass_dial.png", sitepaint::paintDisc(160, 236, 232, 218)) && ok;
    return ok;
}

}  // namespace

int newSite(const std::string& dir, std::ostream& out, std::ostream& err) {
    const fs::path site(dir);
    std::error_code ec;
    // An existing empty folder is accepted. A file, a folder with content, or one that cannot be
    // looked into is refused, so nothing already there is overwritten.
    if (fs::exists(site, ec) && (!fs::is_directory(site, ec) || !fs::is_empty(site, ec))) {
        err << "vestige new: " << dir << " exists and is not an empty folder; give a new folder\n";
        return 1;
    }
    // Also makes missing parent folders. For a folder that exists it returns false without an
    // error, which is why `ec` is tested and not the result.
    fs::create_directories(site, ec);
    if (ec) {
        err << "vestige new: " << dir << " cannot be made: " << ec.message() << "\n";
        return 1;
    }
    std::vector<engine::assets::ArchiveEntry> templates;
    // The left side runs first and fills `templates` before they are moved. If it fails nothing is
    // painted, and what was written stays, so another attempt on the same folder is refused until
    // it is emptied.
    const bool ok = writeStarterFiles(site, templates) && paintSite(site, std::move(templates));
    if (!ok) {
        err << "vestige new: the site in " << dir << " could not be written whole\n";
        return 1;
    }
    out << "A new site is in " << dir << ": open it with `vestige run --content " << dir
        << "`; docs/authoring.md tells what each file is for.\n";
    return 0;
}

}  // namespace vestige::tools
