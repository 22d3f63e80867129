#pragma once
// Reading of content files and selection of their elements by the active tags.
//
// Every XML file of the content folder may mark elements with a "tags"
// attribute ("FR,guide"): such an element is only taken when one of the listed
// values is an active tag. "groupe" elements carry a condition for all their
// children and nest. These functions are the one place where that rule lives,
// so every screen follows language, mode, period and device the same way.

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kovra {

// A parsed content file. Shared so that elements taken from it keep it alive.
using XDocument = std::shared_ptr<const pugi::xml_document>;

// An element of a content file, together with the document that owns it.
// Components keep elements long after the reader returned (a panorama keeps its
// root, a picto its description), so an element must never outlive its text.
class XElement {
public:
    XElement() = default;
    XElement(XDocument doc, pugi::xml_node node) : doc_(std::move(doc)), node_(node) {}
    // The root element of a document; empty when the document has none.
    static XElement root(const XDocument& doc);

    explicit operator bool() const { return doc_ && node_.type() == pugi::node_element; }
    const pugi::xml_node& node() const { return node_; }
    const XDocument& document() const { return doc_; }

    std::string name() const { return node_.name(); }
    bool hasAttribute(std::string_view name) const;
    // The attribute's text, or nothing when the element does not carry it.
    std::optional<std::string> attribute(std::string_view name) const;
    // The element's whole text value: all text below it, in document order,
    // used as written (no trimming).
    std::string value() const;
    // Direct child elements in document order, without any selection.
    std::vector<XElement> elements() const;

    friend bool operator==(const XElement& a, const XElement& b) { return a.node_ == b.node_; }

private:
    XDocument doc_;
    pugi::xml_node node_;
};

class XMLfunctions {
public:
    // Reads and parses `path`, relative to the content folder. Nothing when the
    // path leaves the content folder, the file cannot be read, is empty or does
    // not parse; each case writes one log line.
    static XDocument getXDocumentAtPath(const std::string& path);
    // Parses a document from text; `source` names it in the log line of a
    // parse error. Nothing for an empty or malformed text.
    static XDocument parseDocument(std::string_view text, const std::string& source);

    // Matching children named `elementName`, groups flattened, document order.
    static std::vector<XElement> GetChildsElements(const XElement& element, std::string_view elementName,
                                                   const std::vector<std::string>& tags);
    // All matching children that are not groups, groups flattened, document order.
    static std::vector<XElement> GetChildsElements(const XElement& element, const std::vector<std::string>& tags);
    // The first matching child named `elementName`. A matching group ends the
    // walk: the answer is then whatever that group holds, possibly nothing.
    static XElement GetFirstChildElement(const XElement& element, std::string_view elementName,
                                         const std::vector<std::string>& tags);

    // Splits on "," only: no trimming, empty items kept.
    static std::vector<std::string> ParseComma(std::string_view tag);
    // True when any item of `entree` is one of `sortie` (exact comparison).
    // An empty `sortie` accepts everything, with a log line.
    static bool IsStringIncluded(const std::vector<std::string>& entree, const std::vector<std::string>& sortie);
    // True when the element has no "tags" attribute or one of its tags is active.
    static bool Matches(const XElement& element, const std::vector<std::string>& tags);

    // The content-folder path for a content-relative path, or nothing when the
    // path is absolute or climbs out with "..". Both "/" and "\" separate.
    static std::optional<std::string> resolveContentPath(std::string_view path);
};

}  // namespace Kovra
