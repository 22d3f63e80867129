#pragma once
// The pictos' icons: one round badge per kind of picto, a white pictogram of
// what the picto opens on a disc of the kind's colour, with a white rim and a
// soft shadow so that it reads over a bright sky as over a dark wall. They are
// painted with antialiased edges (signed distances, one texel of soft edge)
// and packed into the templates archive "pictoprefabs" beside the templates
// that show them:
//   icons/<name>.png          the badge
//   icons/<name>_visited.png  the same with a green tick, once its medium was seen
//   icons/<name>.sprite       sprite settings: mipmapped, so that the badge stays
//   icons/<name>_visited.sprite  smooth at any distance in the panorama
// A template shows one with <Image sprite="archive:pictoprefabs/icons/<name>.png"/>.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include <string>
#include <vector>

namespace sitepaint {

struct PictoIcon {
    const char* name;  // file name in "icons/"
    const char* what;  // what the pictogram shows, for the documentation and the tests
    int side;          // texels a side
};

// Every icon, in a fixed order.
const std::vector<PictoIcon>& pictoIcons();

// The icon `name` (one of pictoIcons()) as an RGBA picture, bottom row first;
// an empty picture for an unknown name.
engine::image::Image paintPictoIcon(const std::string& name, bool visited);

// The archive entries of every icon, its visited form and their settings.
std::vector<engine::assets::ArchiveEntry> pictoIconEntries();

}  // namespace sitepaint
