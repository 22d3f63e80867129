#pragma once
// The asset library's front door: every asset type, archives, built-in
// resources, files of the content folder, and the library-wide controls.
//
// Threads: call everything from the main thread. The library runs its own worker
// threads inside some calls (decoding all textures of an archive) and behind the
// background requests and loads (AssetArchive::openInBackground,
// loadAllInBackground), whose results are delivered on the main thread by
// Assets::poll(); a worker that finishes wakes a sleeping frame loop.

#include "platform/assets/asset_archive.h"
#include "platform/assets/audio_clip.h"
#include "platform/assets/background_load.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/assets/object_template.h"
#include "platform/assets/resources.h"
#include "platform/assets/shader.h"
#include "platform/assets/sprite.h"
#include "platform/assets/text_asset.h"
#include "platform/assets/texture.h"
#include "platform/engine/asset.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine {

class Assets {
public:
    // Finishes background archive requests whose work is done and runs their
    // callbacks, and hands over what background loads have decoded. The frame
    // loop calls it once per frame.
    static void poll();

    // With true, poll() first waits for the decodes of every background load, so
    // that a run stepped frame by frame at its own pace (tests, tours) sees the
    // assets in the first frame after the load began, however fast the machine.
    // Downloads and archive opens are not waited for. Off by default.
    static void setWaitForDecodes(bool wait);

    // Unloads every loaded asset that nothing but the library references any more
    // (from open archives, unloaded archives, files and resources alike). Returns
    // how many were released.
    static int releaseUnused();
    // Assets the library keeps track of (tests).
    static std::size_t loadedCount();

    // Threads used to decode the assets of one call; 0 (the default) means one
    // per hardware thread.
    static void setDecodeThreads(int n);
    static int decodeThreads();

    // The most bytes one archive entry or file may hold, below each type's own
    // limit (a picture: 256 MB); 0 (the default) leaves the types' limits. An
    // entry is checked before it is inflated, and reading stops at the limit.
    static void setMaxEntryBytes(std::uint64_t bytes);

    // A file in the content folder (a path relative to it, "/" or "\\"; a path
    // that would leave the folder is refused). The same file and type loaded
    // twice gives the same asset. Null and one log line when it is missing or
    // cannot be decoded.
    template <class T>
    static AssetRef<T> loadFile(std::string_view path) {
        return AssetRef<T>(std::dynamic_pointer_cast<T>(loadFile(path, typeid(T))));
    }
    static std::shared_ptr<Asset> loadFile(std::string_view path, std::type_index type);

    // Unloads every open archive with its assets and every tracked asset (tests,
    // and the app's quit).
    static void unloadEverything();
};

namespace assets {

// Installs the resolver of asset references in scene and template files:
// "content:path", "res:path" and "archive:ARCHIVE/ASSET" (ARCHIVE is a path in the
// content folder; the longest prefix that names an archive file wins).
void install();

struct ArchiveEntry {
    std::string name;  // path inside the archive, "/"-separated
    std::vector<std::uint8_t> bytes;
};

// Writes a zip archive with the entries in the given order (the archive order of
// loadAllAssets). Already-compressed data (JPEG, PNG, OGG, MP3) is stored as is,
// so it can be read without inflating; everything else is deflated. False and one
// log line on failure; an existing file is replaced only on success. Missing
// folders on the way to `path` are created.
bool writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries);

}  // namespace assets
}  // namespace engine
