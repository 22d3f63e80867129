/*
 * Turns pictures and descriptions into the files of a content folder. Loose files go through
 * writeFile, which writePng calls with encoded bytes, while the two archive writers gather their
 * entries in memory and hand them over in one go. writeFaceArchive also reads a panorama
 * description, takes its French period labels in document order and has the caller's painter make
 * six faces for each. Failures are reported on stderr and through the return value.
 */
#include "site_files.h"

#include "content/content_text.h"
#include "picto_painter.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <string_view>

namespace fs = std::filesystem;

namespace sitepaint {

bool writeFile(const fs::path& target, std::span<const std::uint8_t> bytes) {
    // The error is not looked at: whether the file then opens and takes the bytes decides the
    // result.
    std::error_code ec;
    fs::create_directories(target.parent_path(), ec);
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    // A stream that did not open refuses the write, so this test covers that case too.
    if (!f) std::cerr << target.string() << ": cannot be written\n";
    return bool(f);
}

bool writePng(const fs::path& target, const engine::image::Image& picture) {
    return writeFile(target, engine::image::encodePng(picture));
}

engine::image::Image paintDisc(int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    // One texel less than half the side keeps the soft edge within the picture: for a side of 64,
    // cover falls from 1 at 30.5 to 0 at 31.5 from the centre.
    const float c = 0.5f * float(side), radius = 0.5f * float(side) - 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
            std::uint8_t* px = &img.rgba[(std::size_t(y) * side + x) * 4];
            // The colour is set even where the disc is clear, so that smoothing between texels
            // does not darken the edge.
            px[0] = r, px[1] = g, px[2] = b, px[3] = std::uint8_t(255 * cover);
        }
    return img;
}

bool writeTemplatesArchive(const fs::path& target, std::vector<engine::assets::ArchiveEntry> templates) {
    for (auto& icon : pictoIconEntries()) templates.push_back(std::move(icon));
    if (engine::assets::writeArchive(target.string(), templates)) return true;
    std::cerr << target.string() << ": cannot be written\n";
    return false;
}

// Also returns -1 when the archive cannot be written.
int writeFaceArchive(const fs::path& panoXml, int poi, const fs::path& out, int side,
                     const FacePaint& paint) {
    pugi::xml_document doc;
    if (!doc.load_file(panoXml.c_str())) {
        std::cerr << panoXml.string() << ": not a readable panorama description\n";
        return -1;
    }
    pugi::xml_node root = doc.document_element();
    // The faces show the French texts: elements without "tags" or listing FR,
    // directly or in such a "groupe" (each period's label comes once per
    // language in the description).
    auto french = [](pugi::xml_node e) {
        // The added commas make the search match whole tags: "EN,FR" becomes ",EN,FR," and is
        // found, while "FRA" is not.
        const std::string tags = "," + std::string(e.attribute("tags").as_string("FR")) + ",";
        return tags.find(",FR,") != std::string::npos;
    };
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node e : root.children()) {
        if (!french(e)) continue;
        // Only one level of groups is opened. The group itself is listed too, but its name matches
        // neither element looked for below.
        if (std::string_view(e.name()) == "groupe")
            for (pugi::xml_node g : e.children())
                if (french(g)) children.push_back(g);
        children.push_back(e);
    }
    std::vector<std::string> labels;
    std::string name;
    for (pugi::xml_node e : children) {
        // The order of the labels numbers the periods, the first being 1. For the name, the first
        // one that is not empty stays.
        if (std::string_view(e.name()) == "epoque") labels.push_back(Kovra::contentMarkup(e.text().get()));
        if (std::string_view(e.name()) == "nom" && name.empty()) name = Kovra::contentMarkup(e.text().get());
    }
    const int archive = root.child("assetbundle").text().as_int(-1);
    if (labels.empty() || archive < 0) {
        std::cerr << panoXml.string() << ": needs at least one \"epoque\" and an \"assetbundle\" number\n";
        return -1;
    }
    std::vector<engine::assets::ArchiveEntry> entries;
    for (int period = 1; period <= int(labels.size()); ++period)
        for (int face = 1; face <= 6; ++face) {
            const FaceDesign design{side, poi, period, face, name, labels[std::size_t(period) - 1]};
            // For POI 3, period 2 and face 6 the entry is "POI3_2_6.jpg".
            entries.push_back({"POI" + std::to_string(poi) + "_" + std::to_string(period) + "_" +
                                   std::to_string(face) + ".jpg",
                               engine::image::encodeJpeg(paint(design), 88)});
        }
    // The number in the file name comes from the description, not from `poi`.
    const fs::path target = out / ("poi_" + std::to_string(archive));
    if (!engine::assets::writeArchive(target.string(), entries)) {
        std::cerr << target.string() << ": cannot be written\n";
        return -1;
    }
    return int(labels.size());
}

}  // namespace sitepaint
