// Feeds arbitrary bytes to the content readers: the document parser, the tag
// selection over every element, the circuit list merge and the text values.
// Nothing here may crash or hang whatever the bytes are.
#include "content/circuit_list_parser.h"
#include "content/xml_functions.h"
#include "platform/engine/log.h"
#include "read_result_check.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace {

// Recurses through the children the tag selection returns, so which elements are reached depends
// on the tag list as well as on the document. Both lookups run on every element visited.
void walk(const Kovra::XElement& element, const std::vector<std::string>& tags, int depth) {
    // Bounds the recursion: the root counts as depth 0, and a call one level past the limit
    // returns before it reads anything.
    if (depth > engine::kMaxNestingDepth) return;
    (void)element.value();
    (void)Kovra::XMLfunctions::GetFirstChildElement(element, "Picto", tags);
    (void)Kovra::XMLfunctions::GetChildsElements(element, "TextUI", tags);
    for (const Kovra::XElement& child : Kovra::XMLfunctions::GetChildsElements(element, tags))
        walk(child, tags, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool quiet = [] {
        engine::log::setConsole(false);
        return true;
    }();
    (void)quiet;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const Kovra::ContentRead read = Kovra::parseContentText(text, "fuzz.xml");
    // Checked before the early return below, so the report of a refused document is examined too,
    // with the last argument telling whether one was made.
    fuzzing::checkReadResult(read.result, text, read.document != nullptr);
    const Kovra::XDocument& doc = read.document;
    const Kovra::XElement root = Kovra::XElement::root(doc);
    if (!root) return 0;
    walk(root, {"FR", "ludique", "epoque1", "tablette", ""}, 0);
    walk(root, {}, 0);
    (void)Kovra::XMLfunctions::ParseComma(root.attribute("tags").value_or(std::string(text)));

    static auto catalogue = std::make_shared<ListData>();
    // The catalogue outlives the call, so its list is put back to this single circuit for each
    // input; otherwise circuits merged from an earlier input could change the result.
    catalogue->CircuitList = {Circuit(1, "Visite", 1, "", "", "", true, "FR")};
    CircuitListParser::myListData = engine::AssetRef<ListData>(catalogue);
    // A report of its own keeps the merge's findings apart from those of the document parser.
    engine::ReadResult circuits("fuzz.xml");
    CircuitListParser::ParseXML(doc, circuits);
    fuzzing::checkReadResult(circuits, text);
    return 0;
}
