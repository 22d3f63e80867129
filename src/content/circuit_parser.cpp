/*
 * Reads "circuit.xml" and writes the names and file names of its media into the POI catalogue,
 * matching by position rather than by name. parseAndInstall() keeps the document and its issues,
 * then the install() without arguments walks map, poi, media and medium and turns ids into list
 * positions. The other install() checks those positions and writes one picto. Video positions
 * depend on the audio read before them in the same POI, so the order of the media elements
 * matters.
 */
#include "content/circuit_parser.h"

#include "content/data_records.h"
#include "core/data360_manager.h"
#include "core/media_record.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/value.h"

#include <optional>

namespace {

constexpr const char* kCircuitFile = "circuit.xml";

// On failure `out` is untouched, an issue is recorded and the caller skips the element. A missing
// attribute takes the same path as a bad one and is reported as ''.
bool attributeInt(const Kovra::XElement& e, const char* name, std::int32_t& out, engine::ReadResult& read) {
    const auto text = e.attribute(name);
    if (const std::optional<int> value = text ? engine::parseInt(*text) : std::nullopt) {
        out = *value;
        return true;
    }
    // Appended piece by piece: GCC 12 reports a false overlap (-Wrestrict, bug
    // 105329) when the concatenation of two temporary strings is inlined here.
    std::string message = "<";
    message += e.name();
    message += "> needs a whole number in '";
    message += name;
    message += "', got '" + text.value_or("") + "'; element skipped";
    read.add(e.issue(std::move(message)));
    return false;
}

}  // namespace

void CircuitParser::onFirstFrame() { parseAndInstall(); }

void CircuitParser::parseAndInstall() {
    Kovra::ContentRead file = Kovra::readContentFile(kCircuitFile);
    circuitDoc = std::move(file.document);
    // Must come before install(), which appends its own issues to `lastRead`. Logging last puts
    // the issues of the reading and of the installation out together.
    lastRead = std::move(file.result);
    install();
    lastRead.logIssues();
}

void CircuitParser::install() {
    engine::ReadResult& read = lastRead;
    const Kovra::XElement root = Kovra::XElement::root(circuitDoc);
    if (!root) return;  // the reader has said why; nothing is installed

    for (const Kovra::XElement& map : root.elements()) {
        if (map.name() != "map") continue;
        for (const Kovra::XElement& poi : map.elements()) {
            if (poi.name() != "poi") continue;
            std::int32_t id = 0;
            if (!attributeInt(poi, "id", id, read)) continue;
            // Ids count from 1 and positions from 0: id 1 is the first POI. Id 0 gives -1, which
            // the range check in the other install() turns away.
            poiIndex = id - 1;
            // Videos follow the audio entries of the same POI; a POI without
            // audio starts its videos at the first position.
            poiMediaIndex = -1;
            // Taken in document order: a video block placed before the audio block still counts
            // from -1.
            for (const Kovra::XElement& media : poi.elements()) {
                if (media.name() != "media") continue;
                const std::string type = media.attribute("type").value_or("");
                if (type == "audio") {
                    for (const Kovra::XElement& medium : media.elements()) {
                        std::int32_t mediumId = 0;
                        if (!attributeInt(medium, "id", mediumId, read)) continue;
                        // Holds the last audio id read, not the highest: audio ids 1, 2 leave 1
                        // here, and so do 3, 2.
                        poiMediaIndex = mediumId - 1;
                        engine::log::debug("poimediaindex " + std::to_string(poiMediaIndex));
                        engine::log::debug("poi index " + std::to_string(poiIndex));
                        engine::log::debug("value " + medium.attribute("name").value_or(""));
                        const POICatalogue* catalogue = Data360Manager::POIData.get();
                        engine::log::debug(catalogue ? catalogue->name() : std::string("null"));
                        install(poiIndex, poiMediaIndex, medium);
                    }
                } else if (type == "video") {
                    for (const Kovra::XElement& medium : media.elements()) {
                        std::int32_t mediumId = 0;
                        if (!attributeInt(medium, "id", mediumId, read)) continue;
                        // Video ids start again at 1 after the audio. With audio ids 1 and 2,
                        // `poiMediaIndex` is 1 and video 1 lands at position 2; without audio it
                        // is -1 and video 1 lands at 0.
                        videoIndex = mediumId + poiMediaIndex;
                        install(poiIndex, videoIndex, medium);
                    }
                }
            }
        }
    }
}

void CircuitParser::install(std::int32_t poi, std::int32_t picto, const Kovra::XElement& medium) {
    POICatalogue* catalogue = Data360Manager::POIData.get();
    // This check and the two below return without recording an issue, so a medium with no place in
    // the catalogue is passed over silently.
    if (!catalogue || poi < 0 || static_cast<std::size_t>(poi) >= catalogue->POIList.size()) return;
    POI& record = catalogue->POIList[static_cast<std::size_t>(poi)];
    if (record.epoques.empty()) return;
    // Only the first of the POI's epoques is filled; the others keep their pictos.
    auto& pictos = record.epoques.front().pictoTransforms;
    if (picto < 0 || static_cast<std::size_t>(picto) >= pictos.size()) return;
    PictoOld& target = pictos[static_cast<std::size_t>(picto)];
    // A missing attribute leaves what the catalogue had rather than blanking it.
    if (const auto name = medium.attribute("name")) target.name = *name;
    if (const auto file = medium.attribute("filename")) {
        // A picto of the catalogue that has no media record yet gets one.
        if (!target.media) target.media = std::make_shared<Media>();
        // Written into the Media object itself, so whatever else holds the same object sees the
        // new path.
        target.media->mediaPath = *file;
    }
}

void CircuitParser::bind() {
    // Running the operation again replaces the document and the issues, but names already written
    // stay unless the new file overwrites them.
    engine::Registry::add<CircuitParser>("CircuitParser", "Behaviour")
        .op("parseAndInstall", &CircuitParser::parseAndInstall);
}
