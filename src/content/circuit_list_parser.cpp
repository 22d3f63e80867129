/*
 * Replaces the circuits of the built-in catalogue with those of an XML list, keeping the
 * catalogue's own record of a circuit whose version has not changed. The first frame loads the
 * catalogue, and until then a read returns false. Both shorter forms of the read lead to the one
 * that takes a ReadResult, which walks the "circuit" elements and swaps in the finished list at
 * the end. The element being read lives in static fields, so values carry over from one element to
 * the next and also from one read to the next.
 */
#include "content/circuit_list_parser.h"

#include "content/xml_functions.h"
#include "platform/assets/resources.h"
#include "platform/assets/text_asset.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/value.h"

#include <optional>

engine::AssetRef<ListData> CircuitListParser::myListData;
std::vector<Circuit> CircuitListParser::xmlCircuits;
std::int32_t CircuitListParser::Id = 0;
std::string CircuitListParser::Name;
std::int32_t CircuitListParser::Version = 0;
std::string CircuitListParser::Preview;
std::string CircuitListParser::File;
std::string CircuitListParser::Lang;
bool CircuitListParser::IsDownloaded = false;
std::string CircuitListParser::Langcode;

namespace {

constexpr const char* kListDataPath = "DataBases/ListData";

// Writes `out` only on success, which is what lets a bad number keep the value of the previous
// circuit.
bool parseInt(const std::string& text, std::int32_t& out) {
    const std::optional<int> value = engine::parseInt(text);
    if (!value) return false;
    out = *value;
    return true;
}

// The circuit number tells its language; other numbers keep the code of the
// previous circuit.
void langcodeFromId(std::int32_t id) {
    switch (id) {
        case 1:
            CircuitListParser::Langcode = "FR";
            break;
        case 2:
            CircuitListParser::Langcode = "UK";
            break;
        case 3:
            CircuitListParser::Langcode = "DE";
            break;
        case 4:
            CircuitListParser::Langcode = "IT";
            break;
        default:
            break;
    }
}

void readAttributes(const Kovra::XElement& circuit, engine::ReadResult& read) {
    for (pugi::xml_attribute a : circuit.node().attributes()) {
        const std::string name = a.name();
        const std::string value = a.value();
        if (name == "id") {
            // The language code follows only from a number that parses. After id="2", an element
            // with id="x" still has Id 2 and code "UK", so it is matched against the catalogue as
            // circuit 2.
            if (parseInt(value, CircuitListParser::Id))
                langcodeFromId(CircuitListParser::Id);
            else
                read.add(circuit.issue("Circuit list: id '" + value +
                                       "' is not a number; the previous id is kept"));
        } else if (name == "name") {
            CircuitListParser::Name = value;
        } else if (name == "version") {
            if (!parseInt(value, CircuitListParser::Version))
                read.add(circuit.issue("Circuit list: version '" + value +
                                       "' is not a number; the previous version is kept"));
        } else if (name == "preview") {
            CircuitListParser::Preview = value;
        } else if (name == "file") {
            CircuitListParser::File = value;
        } else if (name == "langue") {
            CircuitListParser::Lang = value;
        } else {
            continue;
        }
        engine::log::debug("in xml");
    }
}

}  // namespace

void CircuitListParser::onFirstFrame() {
    // Asked first so that a missing catalogue gives its own line only.
    if (!engine::Resources::exists(kListDataPath, typeid(engine::TextAsset))) {
        engine::log::info("Le fichier asset 'ListData' doit être créé !");
        return;
    }
    myListData = engine::AssetRef<ListData>(ListData::loadBuiltIn());
    if (!myListData) {
        engine::log::info("Le fichier asset 'ListData' doit être créé !");
        return;
    }
    // Whatever language the asset was saved with, a run starts in French.
    myListData->currentLanguage = "FR";
    xmlCircuits.clear();
}

bool CircuitListParser::ParseXML(const std::string& path) {
    return ParseXML(Kovra::XMLfunctions::getXDocumentAtPath(path));
}

bool CircuitListParser::ParseXML(const Kovra::XDocument& document) {
    // The document may be null here; it then goes on under an empty source name, and the read
    // below returns false.
    return engine::logged(document ? document->source : std::string(),
                          [&](engine::ReadResult& read) { return ParseXML(document, read); });
}

bool CircuitListParser::ParseXML(const Kovra::XDocument& document, engine::ReadResult& read) {
    // Both checks come before anything is cleared, so a failed read leaves `xmlCircuits` as well
    // as the catalogue as they were.
    ListData* catalogue = myListData.get();
    if (!catalogue) {
        engine::log::info("Le fichier asset 'ListData' doit être créé !");
        return false;
    }
    const Kovra::XElement root = Kovra::XElement::root(document);
    if (!root) return false;  // the reader has said why

    // Each read starts a fresh list: the catalogue becomes exactly the file.
    xmlCircuits.clear();
    for (const Kovra::XElement& element : root.elements()) {
        if (element.name() != "circuit") continue;
        // No attribute sets this field, so a circuit that is new or has a new version enters the
        // catalogue as not downloaded.
        IsDownloaded = false;
        readAttributes(element, read);

        // Points into the catalogue's own list, which is why that list is replaced only after the
        // loop. With duplicate ids the first one counts.
        const Circuit* kept = nullptr;
        for (const Circuit& existing : catalogue->CircuitList)
            if (existing.id == Id) {
                kept = &existing;
                break;
            }
        // With the same version the old record is copied whole: its download state survives, and a
        // name or file changed in the XML has no effect. If the catalogue has circuit 2 at version
        // 3 and the list says 4, a fresh record is built from the fields instead.
        if (kept && kept->version == Version)
            xmlCircuits.push_back(*kept);
        else
            xmlCircuits.emplace_back(Id, Name, Version, Preview, File, Lang, IsDownloaded, Langcode);
    }
    // Circuits that the file does not name drop out here; a root without any "circuit" empties the
    // catalogue.
    catalogue->CircuitList = xmlCircuits;
    return true;
}

void CircuitListParser::bind() {
    using engine::RunState;
    // Every static field of the class is listed here, so a new one that changes during a run
    // belongs here too.
    RunState::add(myListData);
    RunState::add(xmlCircuits);
    RunState::add(Id);
    RunState::add(Name);
    RunState::add(Version);
    RunState::add(Preview);
    RunState::add(File);
    RunState::add(Lang);
    RunState::add(IsDownloaded);
    RunState::add(Langcode);
    engine::Registry::add<CircuitListParser>("CircuitListParser", "Behaviour");
}
