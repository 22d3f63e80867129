#pragma once
// What the asset library knows about each asset type (the entry extensions it is
// loaded from, how its bytes are decoded, its size limit) and the shared path
// helpers. The table is open: a library that brings a new kind of asset (video)
// includes this header and calls registerType() once at start-up; archives,
// content files and references then load it like any built-in type. The rest is
// internal to src/platform/assets.

#include "platform/engine/asset.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

namespace engine::assets_detail {

// Where a decoder finds the files and assets next to the one it decodes.
struct LoadContext {
    std::string name;    // the asset's name: file name without folder or extension
    std::string path;    // the entry or file path, "/"-separated
    std::string origin;  // "asset archive X", "content folder", "resources", for messages
    // Bytes of a file of the same origin, by a path relative to this one's folder.
    std::function<std::optional<std::vector<std::uint8_t>>(std::string_view)> readRelative;
    // Another asset of the same origin (or a content:/res:/archive: reference);
    // main thread only. Null without logging when missing.
    std::function<std::shared_ptr<Asset>(std::string_view, std::type_index)> loadRelated;
};

using Decoder = std::function<std::shared_ptr<Asset>(std::span<const std::uint8_t>, const LoadContext&,
                                                     std::string* error)>;

// How the first bytes of an entry of a type must look; checked before the rest
// is read, so a file that is not what its name says costs a few bytes.
using Signature = bool (*)(std::span<const std::uint8_t> head);

struct TypeInfo {
    std::type_index type;
    std::string label;                    // "texture", "audio clip", for messages
    std::vector<std::string> extensions;  // lower case, with the dot
    bool parallelSafe;                    // decode may run on a worker thread
    Decoder decode;                       // null for Sprite: made from the Texture
    // The most bytes one entry or file of this type may hold: a zip header may
    // claim any size, and a small archive may inflate to gigabytes.
    std::uint64_t maxBytes = kDefaultMaxBytes;
    Signature signature = nullptr;  // null: any bytes may start it
    std::string signatureText;      // "a PNG or JPEG picture", for messages

    static constexpr std::uint64_t kDefaultMaxBytes = std::uint64_t(64) << 20;
};

// Bytes the first-bytes check looks at.
inline constexpr std::size_t kSignatureBytes = 12;

// The most bytes an entry or file read as `info` (null: raw bytes) may hold: the
// type's own limit, or the library-wide one when it is lower (Assets::setMaxEntryBytes).
std::uint64_t entryLimit(const TypeInfo* info);
// "" when an entry or file of `size` bytes may be read as `info`; else why not.
std::string sizeProblem(const TypeInfo* info, std::uint64_t size);
// "" when data starting with `head` may be read as `info`; else why not.
std::string signatureProblem(const TypeInfo* info, std::span<const std::uint8_t> head);

// Adds a type to the table (main thread, before its first load). A type already
// registered keeps its first entry. Pointers to entries stay valid.
void registerType(TypeInfo info);
// Null for a type the library does not load.
const TypeInfo* typeInfo(std::type_index type);
// Every registered type, built-in ones first.
std::vector<const TypeInfo*> allTypes();
// The type an extension (".png") loads as when asked for a plain Asset.
const TypeInfo* typeForExtension(std::string_view ext);
bool acceptsExtension(const TypeInfo& info, std::string_view ext);
std::string labelOf(std::type_index type);

// "a\\b//c" -> "a/b/c"; leading "./" removed.
std::string normalizePath(std::string_view path);
// ".png" (lower case) or "".
std::string extensionOf(std::string_view path);
// "dir/name.png" -> "name".
std::string stemOf(std::string_view path);
// The folder part with its trailing "/", or "".
std::string folderOf(std::string_view path);
// Joins a relative reference to a folder, resolving "." and "..".
std::string joinRelative(std::string_view folder, std::string_view rel);

// How many workers parallelFor(count, ...) uses: up to Assets::decodeThreads().
std::size_t parallelWorkers(std::size_t count);
// Runs fn(item, worker) for items 0..count-1 on parallelWorkers(count) threads,
// this one included (worker 0); a worker runs its items one after the other.
void parallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& fn);

// The registry of live assets (main thread only).
void track(const std::shared_ptr<Asset>& asset, const void* owner);
// Unloads assets owned by `owner` (refs read null) or hands them over to nobody.
void releaseOwned(const void* owner, bool unloadThem);

// Loads the file `rel` under `root` (found with the type's extensions when it has
// none), once per file and type; `origin` names the folder in log lines, `quiet`
// leaves a missing file unlogged for the caller to report.
std::shared_ptr<Asset> loadFromFolder(const std::string& root, std::string_view rel, std::type_index type,
                                      const std::string& origin, bool quiet);

// Finishes background archive requests whose work is done (Assets::poll).
void pollArchiveRequests();

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string* error = nullptr);

}  // namespace engine::assets_detail
