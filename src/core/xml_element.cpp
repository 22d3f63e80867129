#include "core/xml_element.h"

namespace Kovra {
namespace {

void appendText(const pugi::xml_node& node, std::string& out) {
    for (pugi::xml_node child : node.children()) {
        switch (child.type()) {
            case pugi::node_pcdata:
            case pugi::node_cdata:
                out += child.value();
                break;
            case pugi::node_element:
                appendText(child, out);
                break;
            default:
                break;
        }
    }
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

std::optional<std::string> XElement::attribute(std::string_view name) const {
    if (!*this) return std::nullopt;
    for (pugi::xml_attribute a : node_.attributes())
        if (name == a.name()) return std::string(a.value());
    return std::nullopt;
}

std::string XElement::value() const {
    std::string out;
    if (*this) appendText(node_, out);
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
