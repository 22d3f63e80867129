/*
 * Turns asset references and loose file paths into loaded assets, and writes archives. The
 * resolver set by install() sends content: and res: references to loadFromFolder() and archive:
 * references to AssetArchive. loadFromFolder() finds the file, looks in a cache keyed by real path
 * and type, and on a miss decodes the file and tracks the result without an owner. The registry
 * thus keeps the asset alive, while the weak cache only finds it again. The cache has no lock, so
 * loading belongs to the main thread, where poll() also finishes background work.
 */
#include "platform/assets/assets.h"

#include "platform/engine/engine.h"

#include "platform/assets/asset_types.h"
#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <unordered_map>

namespace fs = std::filesystem;

namespace engine {

using namespace assets_detail;

namespace {

// Weak on purpose: a strong reference here would keep the use count above one, and releaseUnused()
// would never free a file's asset.
std::unordered_map<std::string, std::weak_ptr<Asset>>& fileCache() {
    static std::unordered_map<std::string, std::weak_ptr<Asset>> c;
    return c;
}

bool isUri(std::string_view ref) {
    return ref.rfind("content:", 0) == 0 || ref.rfind("res:", 0) == 0 || ref.rfind("archive:", 0) == 0;
}

bool fitsFile(std::type_index type, const std::string& ext, bool exactName) {
    if (type == std::type_index(typeid(Asset))) return typeForExtension(ext) != nullptr;
    const TypeInfo* info = typeInfo(type);
    if (!info) return false;
    // A file named in full may load as text whatever its extension: "notes.cfg" works as a text
    // asset, but "notes" finds only the listed extensions.
    return acceptsExtension(*info, ext) || (exactName && info->label == "text asset");
}

// The file `base` names for this type: as given when its extension fits, else
// with each of the type's extensions. Empty when there is none.
std::string findFile(const std::string& base, std::type_index type) {
    std::error_code ec;
    // An existing file whose extension does not fit is not an answer yet: a texture wanted as
    // "logo.txt" goes on to try "logo.txt.png" and so on.
    if (fs::is_regular_file(base, ec) && fitsFile(type, extensionOf(base), true)) return base;
    const TypeInfo* info = typeInfo(type);
    if (type == std::type_index(typeid(Asset))) {
        for (const TypeInfo* t : allTypes())
            for (const auto& ext : t->extensions)
                if (fs::is_regular_file(base + ext, ec)) return base + ext;
        return {};
    }
    if (!info) return {};
    for (const auto& ext : info->extensions)
        if (fs::is_regular_file(base + ext, ec)) return base + ext;
    return {};
}

std::string joinRoot(const std::string& root, const std::string& rel) {
    // An absolute path ignores the root. An empty root leaves the path alone, which the sprite
    // branch of loadFromFolder() uses to pass on a file it has already found.
    if (root.empty() || (!rel.empty() && rel.front() == '/')) return rel;
    return root + "/" + rel;
}

}  // namespace

namespace assets_detail {

std::shared_ptr<Asset> loadFromFolder(const std::string& root, std::string_view relIn, std::type_index type,
                                      const std::string& origin, bool quiet) {
    const std::string rel = normalizePath(relIn);
    const std::string file = findFile(joinRoot(root, rel), type);
    if (file.empty()) {
        if (!quiet)
            log::error("assets: Cannot load " + labelOf(type) + " " + rel + " from " + origin +
                       ": file not found");
        return nullptr;
    }
    // From here on a plain Asset has a concrete type, so it shares its cache entry with a typed
    // load of the same file. This relies on findFile() having matched a known extension.
    if (type == std::type_index(typeid(Asset))) type = typeForExtension(extensionOf(file))->type;
    std::error_code ec;
    // The real path makes "a/../b.png" and "b.png" one entry. The type is part of the key because
    // one picture can be loaded both as a texture and as a sprite.
    const std::string canonical = fs::weakly_canonical(fs::absolute(file, ec), ec).string();
    const std::string key = canonical + "#" + type.name();
    auto& cache = fileCache();
    if (auto it = cache.find(key); it != cache.end()) {
        // Holders may keep an asset that has been unloaded, so lock() alone is not enough: a dead
        // one is forgotten and the file is loaded again.
        if (auto a = it->second.lock(); a && a->alive()) return a;
        cache.erase(it);
    }
    std::shared_ptr<Asset> asset;
    std::string error;
    if (type == std::type_index(typeid(Sprite))) {
        // The texture goes through this same function, so it is cached and shared with direct
        // loads. A failure was handled by that call under the same `quiet`, so nothing is logged
        // twice.
        auto tex =
            std::dynamic_pointer_cast<Texture>(loadFromFolder("", file, typeid(Texture), origin, quiet));
        if (!tex) return nullptr;
        // The picture's sprite settings (its border) sit beside it as `<name>.sprite`.
        const std::string settingsFile = spriteSettingsPath(file);
        std::optional<std::string> settings;
        if (fs::is_regular_file(settingsFile, ec)) {
            std::ifstream in(settingsFile, std::ios::binary);
            // Room for one byte more than the limit: a file that is too long then shows as too
            // long without being read whole. A shorter file ends the read early, and gcount()
            // gives the length to keep.
            settings.emplace(kMaxSpriteSettingsBytes + 1, '\0');
            in.read(settings->data(), static_cast<std::streamsize>(settings->size()));
            settings->resize(static_cast<std::size_t>(std::max<std::streamsize>(0, in.gcount())));
        }
        // Named as content paths name it; a built-in picture's by the resources folder.
        const std::string settingsName = spriteSettingsPath(rel);
        asset =
            spriteOfPicture(stemOf(file), tex, settings ? &*settings : nullptr,
                            origin == "the built-in resources" ? "resources/" + settingsName : settingsName);
    } else {
        const TypeInfo* info = typeInfo(type);
        std::optional<std::vector<std::uint8_t>> bytes;
        const std::uintmax_t size = fs::file_size(file, ec);
        // The size is checked before reading, so an oversized file never reaches memory. If the
        // size cannot be found, the error stays empty and readFile() gives the reason.
        error = ec ? std::string() : sizeProblem(info, size);
        if (error.empty()) bytes = readFile(file, &error);
        // A file may be shorter than the signature, and first() must not ask for more bytes than
        // there are.
        if (bytes)
            error = signatureProblem(info, std::span(*bytes).first(std::min(bytes->size(), kSignatureBytes)));
        // Dropping the bytes skips the decoder and leaves the signature's message as the reported
        // error.
        if (bytes && !error.empty()) bytes.reset();
        if (bytes && info && info->decode) {
            // The folder of the file that was found, not the root: relative references mean its
            // neighbours. The lambdas hold copies of it, so they do not depend on this call's
            // locals.
            const std::string folder = fs::path(file).parent_path().string();
            LoadContext ctx;
            ctx.name = stemOf(file);
            ctx.path = rel;
            ctx.origin = origin;
            ctx.readRelative = [folder](std::string_view r) {
                // joinRelative() with an empty folder drops any leading "..", so "../a.bin" is
                // read as "a.bin" beside the file and never from a folder above.
                return readFile(joinRoot(folder, joinRelative("", r)));
            };
            ctx.loadRelated = [folder, origin](std::string_view ref,
                                               std::type_index t) -> std::shared_ptr<Asset> {
                // A reference with a scheme goes through the resolver; any other is a neighbour,
                // loaded quietly so that the decoder that asked can decide what a missing one
                // means.
                if (isUri(ref)) return resolveAsset(ref, t);
                return loadFromFolder(folder, joinRelative("", ref), t, origin, true);
            };
            asset = info->decode(*bytes, ctx, &error);
        } else if (bytes) {
            error = "unknown asset type";
        }
        if (!asset) {
            if (!quiet)
                log::error("assets: Cannot load " + labelOf(type) + " " + rel + " from " + origin + ": " +
                           error);
            return nullptr;
        }
    }
    // Without the registry's strong reference the weak cache entry would die as soon as the caller
    // let go. The null owner keeps the asset apart from those of any archive.
    cache[key] = asset;
    track(asset, nullptr);
    return asset;
}

}  // namespace assets_detail

void Assets::poll() {
    pollArchiveRequests();
    pollBackgroundLoads();
}

std::shared_ptr<Asset> Assets::loadFile(std::string_view path, std::type_index type) {
    auto rel = insideFolder(path, path, "the content folder");
    if (!rel) return nullptr;
    return loadFromFolder(Settings::contentDir(), *rel, type, "the content folder", false);
}

void Assets::unloadEverything() {
    // The order counts: background loads read from archives, so they stop before the archives
    // close, and only then are the assets without an owner released.
    cancelBackgroundLoads();
    AssetArchive::unloadAll(true);
    // Whatever is left (files, resources, assets of archives unloaded without
    // them) goes too, referenced or not.
    releaseOwned(nullptr, true);
    fileCache().clear();
}

namespace assets {

namespace {

std::shared_ptr<Asset> resolveArchiveReference(std::string_view rest, std::type_index type) {
    const auto checked = insideFolder(rest, "archive:" + std::string(rest), "the content folder");
    if (!checked) return nullptr;
    const std::string& path = *checked;
    const std::string content = Settings::contentDir();
    // The longest prefix that names an archive file is the archive; the rest is
    // the asset inside it (asset names may have folders too).
    for (std::size_t slash = path.rfind('/'); slash != std::string::npos && slash > 0;
         slash = path.rfind('/', slash - 1)) {
        const std::string archivePath = joinRoot(content, path.substr(0, slash));
        std::error_code ec;
        if (!fs::is_regular_file(archivePath, ec) && !fs::is_regular_file(archivePath + ".zip", ec)) continue;
        auto archive = AssetArchive::open(archivePath);
        // The first file found settles it: if it is not a valid archive, shorter prefixes are not
        // tried.
        if (!archive) return nullptr;
        return archive->loadAsset(path.substr(slash + 1), type);
    }
    log::error("assets: Asset reference archive:" + path + " names no archive in the content folder");
    return nullptr;
}

}  // namespace

void install() {
    // The static's initialiser runs once, so calling install() again sets the resolver anew but
    // does not add a second poll per frame.
    static bool polled = [] {
        // Background opens and downloads finish on worker threads; their
        // callbacks run on the main thread at the start of a frame.
        Engine::addFrameService([] { Assets::poll(); });
        return true;
    }();
    (void)polled;
    setAssetResolver([](std::string_view uri, std::type_index type) -> std::shared_ptr<Asset> {
        if (uri.rfind("content:", 0) == 0) {
            auto rel = insideFolder(uri.substr(8), uri, "the content folder");
            return rel ? loadFromFolder(Settings::contentDir(), *rel, type, "the content folder", false)
                       : nullptr;
        }
        if (uri.rfind("res:", 0) == 0) {
            auto rel = insideFolder(uri.substr(4), uri, "the built-in resources");
            return rel ? loadFromFolder(Resources::root(), *rel, type, "the built-in resources", false)
                       : nullptr;
        }
        if (uri.rfind("archive:", 0) == 0) return resolveArchiveReference(uri.substr(8), type);
        log::error("assets: Asset reference '" + std::string(uri) + "' is not content:, res: or archive:");
        return nullptr;
    });
}

// Checks all names first, then writes to a temporary file beside the target and renames it at the
// end. A failure on the way returns false after one log line and leaves an archive already at
// `path` as it was.
bool writeArchive(const std::string& path, const std::vector<ArchiveEntry>& entries) {
    // Formats that are compressed already gain nothing from deflate, and stored
    // entries are read without inflating.
    static const std::set<std::string> stored = {".jpg", ".jpeg", ".png", ".ogg", ".mp3", ".flac", ".glb"};
    std::set<std::string> names;
    for (const auto& e : entries) {
        const std::string n = normalizePath(e.name);
        const bool escapes = n.empty() || n.front() == '/' || n == ".." || n.rfind("../", 0) == 0 ||
                             n.find("/../") != std::string::npos || n.back() == '/';
        // Names are compared after normalising, so "a\\b.png" and "a/b.png" count as a repeat. A
        // trailing "/" is refused because it would name a folder.
        if (escapes || !names.insert(n).second) {
            log::error("assets: Cannot write asset archive " + path + ": bad or repeated entry name '" +
                       e.name + "'");
            return false;
        }
    }
    const std::string temp = path + ".writing";
    if (const fs::path parent = fs::path(path).parent_path(); !parent.empty()) {
        std::error_code ec;
        fs::create_directories(parent, ec);
    }
    int code = 0;
    // Truncating discards what an interrupted earlier write may have left under the temporary
    // name.
    zip_t* z = zip_open(temp.c_str(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        log::error("assets: Cannot write asset archive " + path + ": " + zip_error_strerror(&ze));
        zip_error_fini(&ze);
        return false;
    }
    for (const auto& e : entries) {
        const std::string n = normalizePath(e.name);
        // The final 0 means libzip neither copies nor frees the buffer. It reads the bytes in
        // zip_close(), so `entries` must stay unchanged until then.
        zip_source_t* src = zip_source_buffer(z, e.bytes.data(), e.bytes.size(), 0);
        const zip_int64_t idx = src ? zip_file_add(z, n.c_str(), src, ZIP_FL_ENC_UTF_8) : -1;
        if (idx < 0) {
            // A successful add gives the source to the archive; after a failed one it still
            // belongs to this code.
            if (src) zip_source_free(src);
            log::error("assets: Cannot write asset archive " + path + ": " + zip_strerror(z));
            zip_discard(z);
            std::error_code ec;
            fs::remove(temp, ec);
            return false;
        }
        zip_set_file_compression(z, static_cast<zip_uint64_t>(idx),
                                 stored.count(extensionOf(n)) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0);
    }
    // The data is compressed and written here, so a full disk shows up at this point. A failed
    // close leaves the handle open, and zip_discard() has to free it.
    if (zip_close(z) != 0) {
        log::error("assets: Cannot write asset archive " + path + ": " + zip_strerror(z));
        zip_discard(z);
        std::error_code ec;
        fs::remove(temp, ec);
        return false;
    }
    std::error_code ec;
    // Without this step the rename below would have no file to move.
    if (entries.empty()) {
        // libzip writes no file for an empty archive; an empty zip is 22 bytes.
        static const unsigned char emptyZip[22] = {0x50, 0x4b, 0x05, 0x06};
        std::FILE* f = std::fopen(temp.c_str(), "wb");
        if (!f || std::fwrite(emptyZip, 1, sizeof emptyZip, f) != sizeof emptyZip) {
            if (f) std::fclose(f);
            log::error("assets: Cannot write asset archive " + path);
            return false;
        }
        std::fclose(f);
    }
    // Both names are in the same folder, so this is a plain rename that replaces an older archive
    // in one step.
    fs::rename(temp, path, ec);
    if (ec) {
        // The message is taken before remove() overwrites `ec`.
        log::error("assets: Cannot write asset archive " + path + ": " + ec.message());
        fs::remove(temp, ec);
        return false;
    }
    return true;
}

}  // namespace assets
}  // namespace engine
