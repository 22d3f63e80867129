#pragma once
// The tags the panorama's readers choose content elements by. (Where an
// element stands, for the issues of bad content, is the element's own:
// XElement::issue.)

#include <string>
#include <vector>

namespace Kovra {

// The active tags of the store, empty when no store runs.
std::vector<std::string> activeTags();

}  // namespace Kovra
