/*
 * Selects child elements by their tags and treats a matching groupe as if its children stood in
 * its place. The public functions each start one of three recursive walks, which ask Matches about
 * the elements they meet; Matches splits the attribute with ParseComma and compares through
 * IsStringIncluded. A group that does not match cuts off everything below it, whatever tags its
 * content carries. No state is kept between calls, so the tags passed in decide each result alone.
 */
#include "content/xml_functions.h"

#include "platform/engine/log.h"

#include <algorithm>

namespace Kovra {
namespace {

constexpr std::string_view kGroupe = "groupe";
constexpr const char* kTagsAttribute = "tags";

}  // namespace

// ---------------------------------------------------------------- selection

std::vector<std::string> XMLfunctions::ParseComma(std::string_view tag) {
    std::vector<std::string> items;
    // The result has at least one item, even for empty text. "FR,,guide" gives "FR", "" and
    // "guide"; "FR, guide" gives " guide" with its space, which does not equal the tag "guide".
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = tag.find(',', start);
        if (end == std::string_view::npos) {
            items.emplace_back(tag.substr(start));
            return items;
        }
        items.emplace_back(tag.substr(start, end - start));
        start = end + 1;
    }
}

bool XMLfunctions::IsStringIncluded(const std::vector<std::string>& entree,
                                    const std::vector<std::string>& sortie) {
    for (const std::string& item : entree) {
        // The test sits inside the loop, so an empty entree returns false even when sortie is
        // empty too. Through Matches that cannot happen, because ParseComma returns at least one
        // item.
        if (sortie.empty()) {
            engine::log::info("IsStringIncluded : la liste en sortie est null ou vide");
            return true;
        }
        if (std::find(sortie.begin(), sortie.end(), item) != sortie.end()) return true;
    }
    return false;
}

bool XMLfunctions::Matches(const XElement& element, const std::vector<std::string>& tags) {
    const auto value = element.attribute(kTagsAttribute);
    if (!value) return true;
    return IsStringIncluded(ParseComma(*value), tags);
}

namespace {

// Groups nest, but never deeper than the readers let content nest: the walks
// stop there too, whatever document they are given.
void collectNamed(const XElement& element, std::string_view elementName, const std::vector<std::string>& tags,
                  std::vector<XElement>& out, int depth) {
    if (depth >= engine::kMaxNestingDepth) return;
    for (const XElement& child : element.elements()) {
        const std::string name = child.name();
        // The wanted name is tested before groupe, so a search for "groupe" returns the groups
        // themselves, unopened.
        if (name == elementName) {
            if (XMLfunctions::Matches(child, tags)) out.push_back(child);
        } else if (name == kGroupe) {
            if (XMLfunctions::Matches(child, tags)) collectNamed(child, elementName, tags, out, depth + 1);
        }
    }
}

void collectAll(const XElement& element, const std::vector<std::string>& tags, std::vector<XElement>& out,
                int depth) {
    if (depth >= engine::kMaxNestingDepth) return;
    for (const XElement& child : element.elements()) {
        // Tested before the kind of element is known, so the one condition covers both groups and
        // plain elements.
        if (!XMLfunctions::Matches(child, tags)) continue;
        if (child.name() == kGroupe)
            collectAll(child, tags, out, depth + 1);
        else
            out.push_back(child);
    }
}

XElement firstNamed(const XElement& element, std::string_view elementName,
                    const std::vector<std::string>& tags, int depth) {
    if (depth >= engine::kMaxNestingDepth) return {};
    for (const XElement& child : element.elements()) {
        const std::string name = child.name();
        if (name == elementName) {
            // A child of the right name whose tags do not match does not end the search; the next
            // siblings are still tried.
            if (XMLfunctions::Matches(child, tags)) return child;
        } else if (name == kGroupe) {
            // The first group that holds is where the answer must be, even
            // when it holds none: later siblings are alternatives to it.
            if (XMLfunctions::Matches(child, tags)) return firstNamed(child, elementName, tags, depth + 1);
        }
    }
    // An empty XElement stands for "not found"; it tests false, so callers can check it with a
    // plain if.
    return {};
}

}  // namespace

std::vector<XElement> XMLfunctions::GetChildsElements(const XElement& element, std::string_view elementName,
                                                      const std::vector<std::string>& tags) {
    std::vector<XElement> out;
    // The element passed in counts as level 1, so a group directly inside it is walked at level 2.
    collectNamed(element, elementName, tags, out, 1);
    return out;
}

std::vector<XElement> XMLfunctions::GetChildsElements(const XElement& element,
                                                      const std::vector<std::string>& tags) {
    std::vector<XElement> out;
    collectAll(element, tags, out, 1);
    return out;
}

XElement XMLfunctions::GetFirstChildElement(const XElement& element, std::string_view elementName,
                                            const std::vector<std::string>& tags) {
    return firstNamed(element, elementName, tags, 1);
}

}  // namespace Kovra
