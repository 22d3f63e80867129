#pragma once
// The text files of the site that `vestige new` writes, as the build took them
// from site/starter/ in the sources (src/tools/embed_files.cmake): the scenes,
// the texts, the POI descriptions, the geography and the picto templates'
// sources. What can be painted (faces, pictures, icons) is not among them.

#include <string_view>
#include <vector>

namespace vestige::tools {

struct StarterFile {
    std::string_view path;  // relative to the site's folder, "/" separated
    std::string_view bytes;
};

const std::vector<StarterFile>& starterFiles();

}  // namespace vestige::tools
