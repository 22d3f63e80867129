#pragma once
// `vestige new DIR`: writes a small working site for an author to grow from
// (docs/authoring.md): the home in three languages, the site map with its own
// geography, two POIs of two periods each with labelled placeholder faces,
// a text, an image and a slideshow picto, and the scenes they need.

#include <ostream>
#include <string>

namespace vestige::tools {

// Writes the site into `dir`, which must not exist or be empty. Returns the
// exit code: 0 when written, 1 when the folder is refused or a file cannot be
// written (one line on `err`). Progress goes to `out`.
int newSite(const std::string& dir, std::ostream& out, std::ostream& err);

}  // namespace vestige::tools
