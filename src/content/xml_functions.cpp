#include "content/xml_functions.h"

#include "core/data360_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>

namespace Kovra {
namespace {

constexpr std::string_view kGroupe = "groupe";
constexpr const char* kTagsAttribute = "tags";

int lineAt(std::string_view text, std::ptrdiff_t offset) {
    if (offset < 0) return 0;
    const auto end = std::min<std::size_t>(static_cast<std::size_t>(offset), text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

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

// Reads a whole file. The error text, when there is one, is what the content
// author needs to fix the folder: the path and the system's reason.
bool readWholeFile(const std::string& location, std::string& text, std::string& error) {
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(location.c_str(), "rb"), &std::fclose);
    if (!file) {
        error = "Cannot read content file '" + location + "': " + std::strerror(errno);
        return false;
    }
    char buffer[16384];
    for (;;) {
        const std::size_t n = std::fread(buffer, 1, sizeof buffer, file.get());
        text.append(buffer, n);
        if (n < sizeof buffer) break;
    }
    if (std::ferror(file.get())) {
        error = "Cannot read content file '" + location + "': " + std::strerror(errno);
        return false;
    }
    return true;
}

// A failed read is logged and also kept in the hub's state text, where the
// errors of a whole visit accumulate for whoever maintains the content.
void reportReadError(const std::string& error) {
    if (Data360Manager* hub = Data360Manager::instance.get()) hub->state += error + "\n";  // one error per line
    engine::log::info(error);
}

}  // namespace

// ---------------------------------------------------------------- XElement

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

// ---------------------------------------------------------------- paths

std::optional<std::string> XMLfunctions::resolveContentPath(std::string_view path) {
    std::string rel(path);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // A content path names a file inside the content folder and nothing else:
    // no absolute path, no drive letter, no way up with "..".
    const bool absolute = (!rel.empty() && rel.front() == '/') ||
                          (rel.size() >= 2 && rel[1] == ':' && std::isalpha(static_cast<unsigned char>(rel[0])));
    bool climbs = false;
    std::size_t start = 0;
    while (start <= rel.size()) {
        std::size_t end = rel.find('/', start);
        if (end == std::string::npos) end = rel.size();
        if (std::string_view(rel).substr(start, end - start) == "..") climbs = true;
        start = end + 1;
    }
    if (rel.empty() || absolute || climbs) {
        engine::log::warning("Refused content path '" + std::string(path) +
                             "': content paths are relative to the content folder and may not leave it");
        return std::nullopt;
    }
    const std::string folder = engine::Settings::contentDir();
    if (folder.empty()) {
        engine::log::warning("Cannot read content file '" + rel +
                             "': no content folder is set (--content DIR or content_dir in the settings file)");
        return std::nullopt;
    }
    return folder + "/" + rel;
}

// ---------------------------------------------------------------- documents

XDocument XMLfunctions::parseDocument(std::string_view text, const std::string& source) {
    if (text.empty()) {
        engine::log::info("Content file '" + source + "' is empty");
        return nullptr;
    }
    auto doc = std::make_shared<pugi::xml_document>();
    const pugi::xml_parse_result result = doc->load_buffer(text.data(), text.size(), pugi::parse_default);
    if (!result) {
        engine::log::info("Content file '" + source + "' does not parse, line " +
                          std::to_string(lineAt(text, result.offset)) + ": " + result.description());
        return nullptr;
    }
    if (!doc->document_element()) {
        engine::log::info("Content file '" + source + "' has no root element");
        return nullptr;
    }
    return doc;
}

XDocument XMLfunctions::getXDocumentAtPath(const std::string& path) {
    const auto location = resolveContentPath(path);
    if (!location) return nullptr;
    std::string text, error;
    if (!readWholeFile(*location, text, error)) {
        reportReadError(error);
        return nullptr;
    }
    return parseDocument(text, *location);
}

// ---------------------------------------------------------------- selection

std::vector<std::string> XMLfunctions::ParseComma(std::string_view tag) {
    std::vector<std::string> items;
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

bool XMLfunctions::IsStringIncluded(const std::vector<std::string>& entree, const std::vector<std::string>& sortie) {
    for (const std::string& item : entree) {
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

void collectNamed(const XElement& element, std::string_view elementName, const std::vector<std::string>& tags,
                  std::vector<XElement>& out) {
    for (const XElement& child : element.elements()) {
        const std::string name = child.name();
        if (name == elementName) {
            if (XMLfunctions::Matches(child, tags)) out.push_back(child);
        } else if (name == kGroupe) {
            if (XMLfunctions::Matches(child, tags)) collectNamed(child, elementName, tags, out);
        }
    }
}

void collectAll(const XElement& element, const std::vector<std::string>& tags, std::vector<XElement>& out) {
    for (const XElement& child : element.elements()) {
        if (!XMLfunctions::Matches(child, tags)) continue;
        if (child.name() == kGroupe)
            collectAll(child, tags, out);
        else
            out.push_back(child);
    }
}

}  // namespace

std::vector<XElement> XMLfunctions::GetChildsElements(const XElement& element, std::string_view elementName,
                                                      const std::vector<std::string>& tags) {
    std::vector<XElement> out;
    collectNamed(element, elementName, tags, out);
    return out;
}

std::vector<XElement> XMLfunctions::GetChildsElements(const XElement& element, const std::vector<std::string>& tags) {
    std::vector<XElement> out;
    collectAll(element, tags, out);
    return out;
}

XElement XMLfunctions::GetFirstChildElement(const XElement& element, std::string_view elementName,
                                            const std::vector<std::string>& tags) {
    for (const XElement& child : element.elements()) {
        const std::string name = child.name();
        if (name == elementName) {
            if (Matches(child, tags)) return child;
        } else if (name == kGroupe) {
            // The first group that holds is where the answer must be, even
            // when it holds none: later siblings are alternatives to it.
            if (Matches(child, tags)) return GetFirstChildElement(child, elementName, tags);
        }
    }
    return {};
}

}  // namespace Kovra
