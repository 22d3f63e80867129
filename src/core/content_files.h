#pragma once
// Reading of the content folder's XML files: one reader for the whole app, so
// every file obeys the same path rule and the same error reporting. The hub
// reads the panorama descriptions through it; the content layer's XMLfunctions
// offers it to the screens.
//
// Each refusal writes one log line naming the file: a path that leaves the
// content folder, a file that cannot be read, is empty or does not parse.
// Elements nested deeper than engine::kMaxNestingDepth are cut from the
// document (one line with the file and the line of the first one), and a file
// declared UTF-8 that holds other bytes is read with one warning naming its
// first bad line.

#include "core/xml_element.h"
#include "platform/engine/read_result.h"

#include <optional>
#include <string>
#include <string_view>

namespace Kovra {

// A document as the reader returns it: the document (null when refused) and
// every issue it found, each with the file (as content paths name it) and
// line.
struct ContentRead {
    XDocument document;
    engine::ReadResult result;
};

// Reads and parses `path`, relative to the content folder. No document when
// the path leaves the content folder, the file cannot be read, is empty or
// does not parse. Logs nothing.
ContentRead readContentFile(const std::string& path);
// Parses a document from text; `source` names it in the issues. No document
// for an empty or malformed text, or one without a root element.
ContentRead parseContentText(std::string_view text, const std::string& source);

// The same, logging the issues; read errors are also added to the hub's `state`.
XDocument readContentDocument(const std::string& path);
XDocument parseContentDocument(std::string_view text, const std::string& source);
// The content-folder path for a content-relative path, or nothing (with a log
// line) when the path is absolute or climbs out with "..". Both "/" and "\"
// separate.
std::optional<std::string> resolveContentPath(std::string_view path);

// The 1-based line of the first byte that is not part of a valid UTF-8
// sequence, or 0 when the whole text is valid UTF-8.
int firstInvalidUtf8Line(std::string_view text);

}  // namespace Kovra
