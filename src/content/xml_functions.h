#pragma once
// Reading of content files and selection of their elements by the active tags.
//
// Every XML file of the content folder may mark elements with a "tags"
// attribute ("FR,guide"): such an element is only taken when one of the listed
// values is an active tag. "groupe" elements carry a condition for all their
// children and nest. These functions are the one place where that rule lives,
// so every screen follows language, mode, period and device the same way.

#include "core/content_files.h"
#include "core/xml_element.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kovra {

class XMLfunctions {
public:
    // Reads and parses `path`, relative to the content folder (the one reader
    // of content files, core/content_files.h): nothing, with one log line, when
    // the path leaves the content folder or the file cannot be read, is empty
    // or does not parse.
    static XDocument getXDocumentAtPath(const std::string& path) { return readContentDocument(path); }
    // Parses a document from text; `source` names it in the log lines.
    static XDocument parseDocument(std::string_view text, const std::string& source) {
        return parseContentDocument(text, source);
    }

    // Matching children named `elementName`, groups flattened, document order.
    static std::vector<XElement> GetChildsElements(const XElement& element, std::string_view elementName,
                                                   const std::vector<std::string>& tags);
    // All matching children that are not groups, groups flattened, document order.
    static std::vector<XElement> GetChildsElements(const XElement& element,
                                                   const std::vector<std::string>& tags);
    // The first matching child named `elementName`. A matching group ends the
    // walk: the answer is then whatever that group holds, possibly nothing.
    static XElement GetFirstChildElement(const XElement& element, std::string_view elementName,
                                         const std::vector<std::string>& tags);

    // Splits on "," only: no trimming, empty items kept.
    static std::vector<std::string> ParseComma(std::string_view tag);
    // True when any item of `entree` is one of `sortie` (exact comparison).
    // An empty `sortie` accepts everything, with a log line.
    static bool IsStringIncluded(const std::vector<std::string>& entree,
                                 const std::vector<std::string>& sortie);
    // True when the element has no "tags" attribute or one of its tags is active.
    static bool Matches(const XElement& element, const std::vector<std::string>& tags);

    // The content-folder path for a content-relative path, or nothing when the
    // path is absolute or climbs out with "..". Both "/" and "\" separate.
    static std::optional<std::string> resolveContentPath(std::string_view path) {
        return Kovra::resolveContentPath(path);
    }
};

}  // namespace Kovra
