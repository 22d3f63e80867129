/*
 * Turns the XML of the circuit catalogue and of the map geography into records, and chooses which
 * geography a site uses. For both types the shorter parse() logs the issues that the longer one
 * collects. A document that is malformed or has the wrong root gives null, while a bad value
 * inside it costs one warning and reading goes on. MapData::loadForSite() relies on that
 * difference: only a null result sends it to the built-in data.
 */
#include "content/data_records.h"

#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/settings.h"

#include <pugixml.hpp>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace {

// What a reader of one data document knows: its issues, and where its lines are.
struct Reading {
    engine::ReadResult& read;
    // Must be built from the same text as the document, or the lines reported for its nodes would
    // be wrong.
    engine::TextLines lines;

    void warning(const pugi::xml_node& at, std::string message) {
        read.warning(lines.lineOf(at), std::move(message));
    }
};

// One issue per bad value; the field keeps its default and reading goes on.
template <class T>
void readAttribute(const pugi::xml_node& node, const char* name, T& out, Reading& r) {
    pugi::xml_attribute a = node.attribute(name);
    // A missing attribute is no issue: the field silently keeps its default.
    if (!a) return;
    if (!engine::fields::parse(a.value(), out))
        r.warning(node, std::string("bad value '") + a.value() + "' for " + node.name() + "." + name);
}

void readPair(const pugi::xml_node& parent, const char* name, engine::Vec2& out, Reading& r) {
    pugi::xml_node n = parent.child(name);
    // As with attributes, a missing element is silent and only an unreadable one is reported.
    if (!n) return;
    if (!engine::fields::parse(n.text().get(), out))
        r.warning(n, "bad pair '" + std::string(n.text().get()) + "' for " + name);
}

bool parseDocument(pugi::xml_document& doc, std::string_view xml, const char* root,
                   engine::ReadResult& read) {
    // pugixml parses a copy of the buffer, so `xml` stays intact for the line lookups that follow.
    pugi::xml_parse_result r = doc.load_buffer(xml.data(), xml.size());
    if (!r) {
        read.warning(engine::parseErrorLine(xml, r),
                     std::string(r.description()) + " at offset " + std::to_string(r.offset));
        return false;
    }
    if (std::string(doc.document_element().name()) != root) {
        read.warning(0, std::string("root element is not <") + root + ">");
        return false;
    }
    return true;
}

}  // namespace

std::shared_ptr<ListData> ListData::parse(std::string_view xml, const std::string& source) {
    return engine::logged(source, [&](engine::ReadResult& read) { return parse(xml, source, read); });
}

std::shared_ptr<ListData> ListData::parse(std::string_view xml, const std::string& source,
                                          engine::ReadResult& read) {
    // A file name the caller has already set is kept.
    if (read.file.empty()) read.file = source;
    pugi::xml_document doc;
    if (!parseDocument(doc, xml, "ListData", read)) return nullptr;
    Reading r{read, engine::TextLines(xml)};
    pugi::xml_node root = doc.document_element();
    auto data = std::make_shared<ListData>();
    // Text attributes are taken as they are: a missing one gives an empty string and no issue.
    data->currentLanguage = root.attribute("currentLanguage").value();
    for (pugi::xml_node c : root.children("Circuit")) {
        Circuit circuit;
        // A bad id does not drop the circuit; it is still added, with the default id and a
        // warning.
        readAttribute(c, "id", circuit.id, r);
        circuit.name = c.attribute("name").value();
        readAttribute(c, "version", circuit.version, r);
        circuit.preview = c.attribute("preview").value();
        circuit.file = c.attribute("file").value();
        circuit.lang = c.attribute("lang").value();
        readAttribute(c, "isDownloaded", circuit.isDownloaded, r);
        circuit.langcode = c.attribute("langcode").value();
        data->CircuitList.push_back(std::move(circuit));
    }
    return data;
}

std::shared_ptr<MapData> MapData::parse(std::string_view xml, const std::string& source) {
    return engine::logged(source, [&](engine::ReadResult& read) { return parse(xml, source, read); });
}

std::shared_ptr<MapData> MapData::parse(std::string_view xml, const std::string& source,
                                        engine::ReadResult& read) {
    if (read.file.empty()) read.file = source;
    pugi::xml_document doc;
    if (!parseDocument(doc, xml, "MapData", read)) return nullptr;
    Reading r{read, engine::TextLines(xml)};
    pugi::xml_node root = doc.document_element();
    auto data = std::make_shared<MapData>();
    readPair(root, "LatitudeLongitudeMin", data->LatitudeLongitudeMin, r);
    readPair(root, "LatitudeLongitudeMax", data->LatitudeLongitudeMax, r);
    readPair(root, "PointRefLatlonMin", data->PointRefLatlonMin, r);
    readPair(root, "PointRefLatlonMax", data->PointRefLatlonMax, r);
    readPair(root, "CornerPointLatlonMin", data->CornerPointLatlonMin, r);
    readPair(root, "CornerPointLatlonMax", data->CornerPointLatlonMax, r);
    for (pugi::xml_node p : root.children("Parcours")) {
        Parcours path;
        readAttribute(p, "showPointsParcours", path.showPointsParcours, r);
        readAttribute(p, "ParcoursCol", path.ParcoursCol, r);
        // An unreadable point is left out and the later ones move up: of three points with a bad
        // second, the third gets index 1 and the count is 2.
        for (pugi::xml_node pt : p.children("Point")) {
            engine::Vec2 v;
            if (engine::fields::parse(pt.text().get(), v))
                path.PointsList.push_back(v);
            else
                r.warning(pt, "bad point '" + std::string(pt.text().get()) + "' in Parcours");
        }
        // The count and the indexed points are both derived from PointsList once it is complete,
        // so the three agree; code that changes one must change the others.
        path.nbPointsParcours = static_cast<int>(path.PointsList.size());
        for (std::size_t i = 0; i < path.PointsList.size(); ++i)
            path.pointsParcours[static_cast<int>(i)] = path.PointsList[i];
        data->myParcours.push_back(std::move(path));
    }
    return data;
}

std::shared_ptr<MapData> MapData::loadForSite() {
    const std::string content = engine::Settings::contentDir();
    const std::filesystem::path own = std::filesystem::path(content) / "MapData.xml";
    std::error_code ec;
    // Without a content folder the path would be a bare "MapData.xml" in the working directory,
    // hence the first test. The error_code form makes a path that cannot be examined count as
    // absent instead of throwing.
    if (!content.empty() && std::filesystem::is_regular_file(own, ec)) {
        // Binary mode hands the parser the file's bytes unchanged. A file that cannot be opened
        // gives an empty text, which fails to parse and so leads to the built-in geography.
        std::ifstream in(own, std::ios::binary);
        const std::string text{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        // A file with some bad values still wins over the built-in data, with defaults in those
        // fields; the two are never merged.
        if (auto data = parse(text, own.string())) {
            engine::log::info("map: the site's geography is " + own.string());
            return data;
        }
        engine::log::warning("map: " + own.string() + " is not usable; the built-in geography is used");
    }
    auto data = loadBuiltIn();
    if (data) engine::log::info("map: the site's geography is the built-in DataBases/MapData");
    // May be null when the built-in data does not load either, so callers have to check.
    return data;
}
