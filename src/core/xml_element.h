#pragma once
// Elements of content files as the app holds them: an element together with the
// document that owns it, so that components may keep an element (a panorama
// its root, a picto its description) long after the reader returned. Content
// nests at most engine::kMaxNestingDepth levels: the reader cuts what lies
// deeper, and every walk over nested content stops there too.

#include "platform/engine/limits.h"
#include "platform/engine/origin.h"
#include "platform/engine/read_result.h"

#include <pugixml.hpp>

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Kovra {

// A parsed content file, with the name of the file and what it takes to say
// on which line an element stands.
class ContentDocument : public pugi::xml_document {
public:
    // The file, as content paths name it ("POI1/Pano.xml"), or the name the
    // text was parsed under.
    std::string source;
    // Where the lines of the parsed text start.
    engine::TextLines lines;

    // Remembers where the lines of `text` start.
    void indexLines(std::string_view text) { lines = engine::TextLines(text); }
    // The 1-based line a node stands on (0 when unknown: a node added later).
    int lineOf(const pugi::xml_node& node) const { return lines.lineOf(node); }
};

// A parsed content file. Shared so that elements taken from it keep it alive.
using XDocument = std::shared_ptr<const ContentDocument>;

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

    // Where the element's text comes from: its file and line, and the "tags"
    // of the element and of every element around it (the conditions under
    // which a reader chose it), outermost first. What a label that shows the
    // text keeps (engine::Text::setText).
    engine::Origin origin() const;
    // The file and line alone, for the issues of a reader of the element.
    std::string file() const { return doc_ ? doc_->source : std::string(); }
    int line() const { return doc_ ? doc_->lineOf(node_) : 0; }

    // An issue of a reader of this element, at its file and line.
    engine::ReadIssue issue(std::string message,
                            engine::log::Level level = engine::log::Level::Warning) const {
        return engine::ReadIssue{file(), line(), std::move(message), level};
    }

    friend bool operator==(const XElement& a, const XElement& b) { return a.node_ == b.node_; }

private:
    XDocument doc_;
    pugi::xml_node node_;
};

}  // namespace Kovra
