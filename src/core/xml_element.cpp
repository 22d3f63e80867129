#include "core/xml_element.h"

#include <algorithm>

namespace Kovra {

namespace {

// The "tags" of the elements from `n` up to the document, outermost first.
void appendConditions(pugi::xml_node n, std::vector<std::string>& out) {
    std::vector<std::string> inner;
    for (; n && n.type() == pugi::node_element; n = n.parent())
        if (pugi::xml_attribute tags = n.attribute("tags")) inner.emplace_back(tags.value());
    out.insert(out.end(), inner.rbegin(), inner.rend());
}

}  // namespace

XElement XElement::root(const XDocument& doc) {
    if (!doc) return {};
    pugi::xml_node r = doc->document_element();
    if (!r) return {};
    return XElement(doc, r);
}

bool XElement::hasAttribute(std::string_view name) const {
    if (!*this) return false;
    for (pugi::xml_attribute a : node_.attributes())
        if (name == a.name()) return true;
    return false;
}

// An attribute that is present but empty gives an empty string, which differs from the nothing
// returned for an absent one.
std::optional<std::string> XElement::attribute(std::string_view name) const {
    if (!*this) return std::nullopt;
    for (pugi::xml_attribute a : node_.attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

// For <a>x<b>y</b>z</a> the result is "xyz"; comments and processing instructions add nothing.
std::string XElement::value() const {
    std::string out;
    if (!*this) return out;
    // Document order without recursion: down to the first child, else on to the
    // next sibling, else back up until an ancestor below this one has one.
    pugi::xml_node n = node_.first_child();
    while (n) {
        const pugi::xml_node_type type = n.type();
        if (type == pugi::node_pcdata || type == pugi::node_cdata) out += n.value();
        if (type == pugi::node_element && n.first_child()) {
            n = n.first_child();
            continue;
        }
        while (n && n != node_ && !n.next_sibling()) n = n.parent();
        // Back at the starting element the walk must end, or the text of its own siblings would be
        // added.
        if (!n || n == node_) break;
        n = n.next_sibling();
    }
    return out;
}

std::vector<XElement> XElement::elements() const {
    std::vector<XElement> out;
    if (!*this) return out;
    for (pugi::xml_node child : node_.children())
        if (child.type() == pugi::node_element) out.emplace_back(doc_, child);
    return out;
}

}  // namespace Kovra

namespace Kovra {

engine::Origin XElement::origin() const {
    engine::Origin o;
    if (!*this) return o;
    o.file = doc_->source;
    o.line = doc_->lineOf(node_);
    appendConditions(node_, o.conditions);
    return o;
}

}  // namespace Kovra
