#include "core/content_files.h"

#include "core/data360_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace Kovra {
namespace {

int lineAt(std::string_view text, std::ptrdiff_t offset) { return engine::lineAtOffset(text, offset); }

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

// Removes a subtree leaf first, so that no removal has deep nesting below it
// (the XML library frees a subtree recursively).
void removeSubtree(pugi::xml_node top) {
    pugi::xml_node n = top;
    for (;;) {
        while (n.first_child()) n = n.first_child();
        if (n == top) break;
        pugi::xml_node parent = n.parent();
        parent.remove_child(n);
        n = parent;
    }
    top.parent().remove_child(top);
}

// Cuts every element nested deeper than engine::kMaxNestingDepth; returns the
// offset of the first one cut, or -1 when none was. The library's own walk is
// iterative; the elements one level past the limit are gathered first and
// removed afterwards.
std::ptrdiff_t cutDeepElements(pugi::xml_document& doc) {
    struct TooDeep : pugi::xml_tree_walker {
        std::vector<pugi::xml_node> found;
        bool for_each(pugi::xml_node& node) override {
            // The walker counts the root element as depth 0.
            if (depth() == engine::kMaxNestingDepth && node.type() == pugi::node_element)
                found.push_back(node);
            return true;
        }
    } walker;
    doc.traverse(walker);
    if (walker.found.empty()) return -1;
    const std::ptrdiff_t first = walker.found.front().offset_debug();
    for (pugi::xml_node n : walker.found) removeSubtree(n);
    return first;
}

bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}

// The file is meant as UTF-8 unless a byte-order mark or the declaration says
// otherwise (the parser converts those encodings itself).
bool meantAsUtf8(std::string_view text, const pugi::xml_document& doc) {
    const bool wideMark = startsWith(text, "\xFF\xFE") || startsWith(text, "\xFE\xFF") ||
                          startsWith(text, std::string_view("\0\0", 2));
    if (wideMark) return false;
    for (pugi::xml_node n = doc.first_child(); n; n = n.next_sibling()) {
        if (n.type() != pugi::node_declaration) continue;
        pugi::xml_attribute encoding = n.attribute("encoding");
        if (!encoding) return true;
        std::string name = encoding.value();
        for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        return name == "utf-8" || name == "utf8";
    }
    return true;
}

}  // namespace

int firstInvalidUtf8Line(std::string_view text) {
    const auto* begin = reinterpret_cast<const unsigned char*>(text.data());
    const auto* end = begin + text.size();
    const auto* p = begin;
    while (p < end) {
        // Runs of ASCII, the bulk of any content file, eight bytes at a time.
        while (end - p >= 8) {
            std::uint64_t word;
            std::memcpy(&word, p, sizeof word);
            if (word & 0x8080808080808080ull) break;
            p += 8;
        }
        if (p == end) break;
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        // Lead byte: its length and the smallest value it may encode, so that
        // over-long forms and surrogates count as invalid too.
        int length = 0;
        std::uint32_t value = 0, least = 0;
        if (c >= 0xC2 && c <= 0xDF)
            length = 2, value = c & 0x1Fu, least = 0x80;
        else if (c >= 0xE0 && c <= 0xEF)
            length = 3, value = c & 0x0Fu, least = 0x800;
        else if (c >= 0xF0 && c <= 0xF4)
            length = 4, value = c & 0x07u, least = 0x10000;
        bool valid = length > 0 && end - p >= length;
        for (int i = 1; valid && i < length; ++i) {
            valid = (p[i] & 0xC0u) == 0x80u;
            value = (value << 6) | (p[i] & 0x3Fu);
        }
        valid = valid && value >= least && value <= 0x10FFFF && !(value >= 0xD800 && value <= 0xDFFF);
        if (!valid) return lineAt(text, p - begin);
        p += length;
    }
    return 0;
}

namespace {

// The content-folder path of `path`, or nothing with the refusal in `read`.
std::optional<std::string> resolve(std::string_view path, engine::ReadResult& read) {
    std::string rel(path);
    std::replace(rel.begin(), rel.end(), '\\', '/');
    // A content path names a file inside the content folder and nothing else:
    // no absolute path, no drive letter, no way up with "..".
    const bool absolute =
        (!rel.empty() && rel.front() == '/') ||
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
        read.add(
            engine::ReadIssue{rel, 0,
                              "Refused content path '" + std::string(path) +
                                  "': content paths are relative to the content folder and may not leave it",
                              engine::log::Level::Warning});
        return std::nullopt;
    }
    const std::string folder = engine::Settings::contentDir();
    if (folder.empty()) {
        read.add(engine::ReadIssue{
            rel, 0,
            "Cannot read content file '" + rel +
                "': no content folder is set (--content DIR or content_dir in the settings file)",
            engine::log::Level::Warning});
        return std::nullopt;
    }
    return folder + "/" + rel;
}

// `source` names the file in the messages, `name` in the places of its
// elements and of the issues.
ContentRead parseNamed(std::string_view text, const std::string& source, std::string name) {
    ContentRead out{nullptr, engine::ReadResult(name)};
    engine::ReadResult& read = out.result;
    if (text.empty()) {
        read.info(0, "Content file '" + source + "' is empty");
        return out;
    }
    auto doc = std::make_shared<ContentDocument>();
    doc->source = std::move(name);
    doc->indexLines(text);
    const pugi::xml_parse_result result =
        doc->load_buffer(text.data(), text.size(), pugi::parse_default | pugi::parse_declaration);
    if (!result) {
        const int line = engine::parseErrorLine(text, result);
        // An error: what the file held is lost (an empty map or menu), and a
        // QA tour must not pass over it.
        read.error(line, "Content file '" + source + "' does not parse, line " + std::to_string(line) + ": " +
                             result.description());
        return out;
    }
    if (!doc->document_element()) {
        read.info(0, "Content file '" + source + "' has no root element");
        return out;
    }
    if (meantAsUtf8(text, *doc))
        if (const int line = firstInvalidUtf8Line(text))
            read.warning(line, "Content file '" + source + "' is not valid UTF-8 from line " +
                                   std::to_string(line) +
                                   " (Latin-1 or another encoding?): such characters show as replacement "
                                   "characters; save the file as UTF-8 or declare its encoding");
    if (const std::ptrdiff_t cut = cutDeepElements(*doc); cut >= 0) {
        const int line = lineAt(text, cut);
        read.warning(line, "Content file '" + source + "', line " + std::to_string(line) +
                               ": elements nested deeper than " + std::to_string(engine::kMaxNestingDepth) +
                               " levels are refused");
    }
    out.document = std::move(doc);
    return out;
}

}  // namespace

std::optional<std::string> resolveContentPath(std::string_view path) {
    return engine::logged(std::string(path), [&](engine::ReadResult& read) { return resolve(path, read); });
}

ContentRead parseContentText(std::string_view text, const std::string& source) {
    return parseNamed(text, source, source);
}

namespace {

// `readError`, when given, receives the text of a file that cannot be read.
ContentRead readNamed(const std::string& path, std::string* readError) {
    std::string name = path;
    std::replace(name.begin(), name.end(), '\\', '/');
    ContentRead out{nullptr, engine::ReadResult(name)};
    const auto location = resolve(path, out.result);
    if (!location) return out;
    std::string text, error;
    if (!readWholeFile(*location, text, error)) {
        out.result.info(0, error);
        if (readError) *readError = error;
        return out;
    }
    return parseNamed(text, *location, std::move(name));
}

}  // namespace

ContentRead readContentFile(const std::string& path) { return readNamed(path, nullptr); }

XDocument parseContentDocument(std::string_view text, const std::string& source) {
    ContentRead read = parseContentText(text, source);
    read.result.logIssues();
    return std::move(read.document);
}

XDocument readContentDocument(const std::string& path) {
    std::string readError;
    ContentRead read = readNamed(path, &readError);
    // A failed read is also kept in the hub's state text, where the errors of
    // a whole visit accumulate for whoever maintains the content.
    if (!readError.empty())
        if (Data360Manager* hub = Data360Manager::instance.get())
            hub->state += readError + "\n";  // one a line
    read.result.logIssues();
    return std::move(read.document);
}

}  // namespace Kovra
