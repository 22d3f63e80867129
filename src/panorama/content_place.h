#pragma once
// Where an element of a content file stands, for the log lines of bad content:
// "POI1/Pano.xml:7". The line is found again from the file only when a line is
// written, so good content costs nothing.

#include "core/xml_element.h"

#include <string>
#include <vector>

namespace Kovra {

// "path:line" of the element when the file is still there, else "path".
std::string placeOf(const std::string& path, const XElement& element);

// The active tags of the store, empty when no store runs.
std::vector<std::string> activeTags();

}  // namespace Kovra
