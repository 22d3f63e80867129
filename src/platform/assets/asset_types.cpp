/*
 * Decides how each kind of asset is recognised, limited and decoded, and keeps decoded assets
 * alive. A loader picks a table row by type or extension, checks the size against the row's limit
 * and the first bytes against its signature, then runs the row's decoder with a LoadContext that
 * reaches neighbouring files. The result goes to track(), whose strong reference lasts until
 * releaseOwned() or Assets::releaseUnused() drops it. The table and the registry are plain
 * containers without a lock; only the two settings are atomics.
 */
#include "platform/assets/asset_types.h"

#include "platform/assets/assets.h"
#include "platform/assets/audio_clip.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/assets/object_template.h"
#include "platform/assets/sprite.h"
#include "platform/assets/text_asset.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <deque>
#include <fstream>
#include <thread>
#include <unordered_map>

namespace engine::assets_detail {
namespace {

std::string bytesToString(std::span<const std::uint8_t> b) {
    return std::string(reinterpret_cast<const char*>(b.data()), b.size());
}

// The length test comes first, so a head that is too short gives false instead of a read past its
// end. The cast matters where char is signed: there '\x89' is negative and would never equal the
// byte 0x89.
bool startsWith(std::span<const std::uint8_t> head, std::string_view magic, std::size_t at = 0) {
    if (head.size() < at + magic.size()) return false;
    return std::equal(magic.begin(), magic.end(), head.begin() + static_cast<std::ptrdiff_t>(at),
                      [](char a, std::uint8_t b) { return static_cast<std::uint8_t>(a) == b; });
}

bool pictureSignature(std::span<const std::uint8_t> h) {
    return startsWith(h, "\x89PNG\r\n\x1a\n") || startsWith(h, "\xff\xd8\xff");
}

bool soundSignature(std::span<const std::uint8_t> h) {
    // An MP3 without an ID3 tag starts directly with a frame, whose sync is eleven set bits: 0xff
    // and the top three bits of the next byte. Bytes ff fb pass, since fb & e0 is e0; a JPEG's ff
    // d8 does not, since d8 & e0 is c0.
    const bool mpegFrame = h.size() >= 2 && h[0] == 0xff && (h[1] & 0xe0) == 0xe0;
    // RIFF also wraps other formats, so the form name at offset 8 must match too. That check
    // reaches byte 12, which is exactly kSignatureBytes; a smaller head would refuse every WAV.
    return (startsWith(h, "RIFF") && startsWith(h, "WAVE", 8)) || startsWith(h, "OggS") ||
           startsWith(h, "fLaC") || startsWith(h, "ID3") || mpegFrame;
}

// The largest picture allowed (16384 texels a side) as a stored PNG or JPEG is
// far below this; a panorama's decoded faces are counted by the texture itself.
constexpr std::uint64_t kMaxPictureBytes = std::uint64_t(256) << 20;
// Half an hour of CD-quality WAV.
constexpr std::uint64_t kMaxSoundBytes = std::uint64_t(320) << 20;
constexpr std::uint64_t kMaxMeshBytes = std::uint64_t(256) << 20;

// Zero means no library-wide limit; each type's own limit then applies alone.
std::atomic<std::uint64_t> entryLimitSetting{0};

TypeInfo row(std::type_index type, std::string label, std::vector<std::string> extensions, bool parallelSafe,
             Decoder decode) {
    // The empty braces follow the field order of TypeInfo. For maxBytes they give zero, not the
    // member's default, so the limit has to be set afterwards; left at zero, it would refuse all
    // but empty files.
    TypeInfo info{type, std::move(label), std::move(extensions), parallelSafe, std::move(decode), {}, {}, {}};
    info.maxBytes = TypeInfo::kDefaultMaxBytes;
    return info;
}

// How issues name what a decoder reads: "asset archive X/entry", or the file.
std::string sourceName(const LoadContext& c) {
    const bool inArchive = c.origin.rfind("asset archive ", 0) == 0;
    return inArchive ? c.origin + "/" + c.path : c.path;
}

// What a reader left out is logged with its file and line; its refusal is the
// load's error, which the loader reports with the asset's name.
void logIssues(const ReadResult& read, std::string* error) {
    for (const ReadIssue& issue : read.issues) {
        if (issue.level != log::Level::Error)
            log::write(issue.level, formatIssue(issue));
        else if (error && error->empty())
            *error = (issue.line > 0 ? "line " + std::to_string(issue.line) + ": " : "") + issue.message;
    }
}

// Row order matters when a plain Asset is wanted by a name without extension: the first row with a
// matching file wins, so "logo" beside both logo.png and logo.wav gives the texture.
std::vector<TypeInfo> makeTypes() {
    std::vector<TypeInfo> t;
    t.push_back(row(typeid(Texture), "texture", {".png", ".jpg", ".jpeg"}, true,
                    [](std::span<const std::uint8_t> b, const LoadContext& c,
                       std::string* e) -> std::shared_ptr<Asset> { return Texture::decode(c.name, b, e); }));
    // The null decoder means a loader must treat sprites apart: it loads the Texture of the same
    // picture and builds the sprite around it.
    t.push_back(row(typeid(Sprite), "sprite", {".png", ".jpg", ".jpeg"}, false, nullptr));
    t.push_back(row(typeid(AudioClip), "audio clip", {".wav", ".ogg", ".flac", ".mp3"}, true,
                    [](std::span<const std::uint8_t> b, const LoadContext& c, std::string* e)
                        -> std::shared_ptr<Asset> { return AudioClip::decode(c.name, b, e); }));
    t.push_back(row(
        typeid(Material), "material", {".mat"}, false,
        [](std::span<const std::uint8_t> b, const LoadContext& c, std::string* e) -> std::shared_ptr<Asset> {
            // Gives null when the context offers no related assets or when the reference leads to
            // something other than a texture. It captures the context by reference, so it may only
            // be used during this decode.
            auto lookup = [&c](std::string_view ref) -> std::shared_ptr<Texture> {
                if (!c.loadRelated) return nullptr;
                return std::dynamic_pointer_cast<Texture>(c.loadRelated(ref, typeid(Texture)));
            };
            ReadResult read(sourceName(c));
            auto m = Material::parse(
                c.name, std::string_view(reinterpret_cast<const char*>(b.data()), b.size()), lookup, read);
            logIssues(read, e);
            return m;
        }));
    t.push_back(row(
        typeid(ObjectTemplate), "object template", {".prefab"}, true,
        [](std::span<const std::uint8_t> b, const LoadContext& c, std::string* e) -> std::shared_ptr<Asset> {
            // Error lines of the scene reader name "asset archive X/entry" or the file.
            ReadResult read;
            auto made = ObjectTemplate::parse(c.name, bytesToString(b), sourceName(c), read);
            logIssues(read, e);
            return made;
        }));
    t.push_back(row(
        // Not on worker threads: an OBJ's materials load their pictures as related
        // assets, which only the main thread may do.
        typeid(Mesh), "mesh", {".obj", ".gltf", ".glb"}, false,
        [](std::span<const std::uint8_t> b, const LoadContext& c, std::string* e) -> std::shared_ptr<Asset> {
            std::shared_ptr<Mesh> mesh;
            // The format is taken from the path, because the asset's name has lost its extension.
            // OBJ is read as text with its siblings; .gltf and .glb both go to the other reader
            // with the raw bytes.
            if (extensionOf(c.path) == ".obj") {
                ObjSiblings siblings;
                // A context that cannot read neighbours and a neighbour that is missing look the
                // same to the OBJ reader: no text.
                siblings.readText = [&c](std::string_view rel) -> std::optional<std::string> {
                    if (!c.readRelative) return std::nullopt;
                    auto bytes = c.readRelative(rel);
                    if (!bytes) return std::nullopt;
                    return std::string(bytes->begin(), bytes->end());
                };
                siblings.texture = [&c](std::string_view ref) -> std::shared_ptr<Texture> {
                    if (!c.loadRelated) return nullptr;
                    return std::dynamic_pointer_cast<Texture>(c.loadRelated(ref, typeid(Texture)));
                };
                ReadResult read(sourceName(c));
                mesh = Mesh::parseObj(c.name,
                                      std::string_view(reinterpret_cast<const char*>(b.data()), b.size()),
                                      read, &siblings);
                logIssues(read, e);
            } else {
                mesh = Mesh::parseGltf(c.name, b, c.readRelative, e);
            }
            // The readers check their indices; this holds for every reader to come.
            if (mesh) {
                // A mesh with a bad index is dropped here, and the problem replaces any message
                // already in `e`, since it is now the reason for the failure.
                if (std::string problem = mesh->indexProblem(); !problem.empty()) {
                    if (e) *e = problem;
                    return nullptr;
                }
            }
            return mesh;
        }));
    t.push_back(row(
        typeid(TextAsset), "text asset", {".xml", ".txt", ".json", ".csv", ".bytes"}, true,
        [](std::span<const std::uint8_t> b, const LoadContext& c, std::string*) -> std::shared_ptr<Asset> {
            // The bytes are copied because the span only borrows the caller's buffer, while the
            // asset lives on.
            return std::make_shared<TextAsset>(c.name, std::vector<std::uint8_t>(b.begin(), b.end()));
        }));
    // Rows not named here keep the default limit and accept any first bytes. Meshes get a larger
    // limit but no signature: an OBJ is plain text and has no fixed start.
    for (auto& info : t) {
        if (info.type == std::type_index(typeid(Texture)) || info.type == std::type_index(typeid(Sprite))) {
            info.maxBytes = kMaxPictureBytes;
            info.signature = pictureSignature;
            info.signatureText = "a PNG or JPEG picture";
        } else if (info.type == std::type_index(typeid(AudioClip))) {
            info.maxBytes = kMaxSoundBytes;
            info.signature = soundSignature;
            info.signatureText = "a WAV, OGG, FLAC or MP3 sound";
        } else if (info.type == std::type_index(typeid(Mesh))) {
            info.maxBytes = kMaxMeshBytes;
        }
    }
    return t;
}

// A deque: entries never move, so pointers handed out stay valid as types are added.
std::deque<TypeInfo>& types() {
    // Built on first use, so a library may register its type during start-up without depending on
    // the order in which globals are initialised.
    static std::deque<TypeInfo> t = [] {
        std::deque<TypeInfo> d;
        for (auto& info : makeTypes()) d.push_back(std::move(info));
        return d;
    }();
    return t;
}

// A strong reference plus the address of whoever loaded the asset. The owner is only compared,
// never followed; null means nobody owns it.
struct Tracked {
    std::shared_ptr<Asset> asset;
    const void* owner;
};

// The raw pointer works as a key because the entry itself keeps the asset alive, so its address
// cannot be reused while it is listed.
std::unordered_map<Asset*, Tracked>& registry() {
    static std::unordered_map<Asset*, Tracked> r;
    return r;
}

// Zero leaves the number of threads to the hardware.
std::atomic<int> decodeThreadSetting{0};

}  // namespace

void registerType(TypeInfo info) {
    if (typeInfo(info.type)) return;
    // Adding at the back keeps pointers to rows valid but not iterators, so a type must not be
    // registered from inside a loop over types().
    types().push_back(std::move(info));
}

std::vector<const TypeInfo*> allTypes() {
    std::vector<const TypeInfo*> out;
    for (const auto& t : types()) out.push_back(&t);
    return out;
}

const TypeInfo* typeInfo(std::type_index type) {
    for (const auto& t : types())
        if (t.type == type) return &t;
    return nullptr;
}

const TypeInfo* typeForExtension(std::string_view ext) {
    // Sprites share the picture extensions, so they are passed over here: ".png" loads as a
    // Texture unless a sprite is asked for by type.
    for (const auto& t : types())
        if (t.type != std::type_index(typeid(Sprite)) && acceptsExtension(t, ext)) return &t;
    return nullptr;
}

bool acceptsExtension(const TypeInfo& info, std::string_view ext) {
    // An exact comparison: pass what extensionOf() returns. ".PNG" or "png" would match nothing.
    return std::find(info.extensions.begin(), info.extensions.end(), ext) != info.extensions.end();
}

std::uint64_t entryLimit(const TypeInfo* info) {
    const std::uint64_t own = info ? info->maxBytes : TypeInfo::kDefaultMaxBytes;
    const std::uint64_t set = entryLimitSetting.load();
    // The setting can lower a limit but not raise it. With 1 MiB set, a texture may hold 1 MiB;
    // with 1 GiB set, it still stops at its own 256 MiB.
    return set > 0 ? std::min(own, set) : own;
}

std::string sizeProblem(const TypeInfo* info, std::uint64_t size) {
    const std::uint64_t limit = entryLimit(info);
    // A size equal to the limit is allowed. For a text asset 67108864 bytes pass and 67108865 do
    // not.
    if (size <= limit) return {};
    return "it holds " + std::to_string(size) + " bytes, more than the " + std::to_string(limit) + " a " +
           (info ? info->label : std::string("file")) + " may have; not read";
}

std::string signatureProblem(const TypeInfo* info, std::span<const std::uint8_t> head) {
    // Raw bytes and types without a signature pass. For a picture or sound an empty head fails, so
    // an empty file is refused here.
    if (info && info->signature && !info->signature(head)) return "it is not " + info->signatureText;
    return {};
}

std::string labelOf(std::type_index type) {
    if (const TypeInfo* t = typeInfo(type)) return t->label;
    return "asset";
}

std::string normalizePath(std::string_view path) {
    std::string out;
    out.reserve(path.size());
    for (char c : path) {
        // Backslashes are turned first so that mixed separators collapse as well. A leading "/"
        // and any ".." are kept: ".\\./a//b" gives "a/b", but "../a" stays as it is.
        if (c == '\\') c = '/';
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out.push_back(c);
    }
    while (out.size() >= 2 && out[0] == '.' && out[1] == '/') out.erase(0, 2);
    return out;
}

std::string extensionOf(std::string_view path) {
    const auto slash = path.rfind('/');
    const auto dot = path.rfind('.');
    // A dot before the last slash belongs to a folder, so "v1.2/readme" has no extension.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return {};
    std::string ext(path.substr(dot));
    // tolower() is undefined for negative values, which a plain char above 0x7f can be; hence the
    // cast.
    for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ext;
}

std::string stemOf(std::string_view path) {
    const auto slash = path.rfind('/');
    std::string_view file = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const auto dot = file.rfind('.');
    // Only the last extension goes, so "a.tar.gz" gives "a.tar". A name that starts with its only
    // dot is kept whole, so the stem is not empty.
    if (dot != std::string_view::npos && dot > 0) file = file.substr(0, dot);
    return std::string(file);
}

std::string folderOf(std::string_view path) {
    const auto slash = path.rfind('/');
    return slash == std::string_view::npos ? std::string() : std::string(path.substr(0, slash + 1));
}

std::string joinRelative(std::string_view folder, std::string_view rel) {
    std::vector<std::string> parts;
    auto push = [&](std::string_view s) {
        std::size_t i = 0;
        while (i <= s.size()) {
            std::size_t j = s.find('/', i);
            if (j == std::string_view::npos) j = s.size();
            std::string_view p = s.substr(i, j - i);
            if (p == "..") {
                // With nothing left to remove, ".." is ignored, so the result cannot climb above
                // its start: "a/" with "../../c.png" gives "c.png", while "models/car/" with
                // "../tex/a.png" gives "models/tex/a.png". A leading "/" is lost as well.
                if (!parts.empty()) parts.pop_back();
            } else if (!p.empty() && p != ".") {
                parts.emplace_back(p);
            }
            i = j + 1;
        }
    };
    push(normalizePath(folder));
    push(normalizePath(rel));
    std::string out;
    for (const auto& p : parts) {
        if (!out.empty()) out += '/';
        out += p;
    }
    return out;
}

std::size_t parallelWorkers(std::size_t count) {
    // No more workers than items, and at least one even for no items, so a caller can size
    // per-worker state by it. Three items with eight threads allowed use three workers.
    return std::max<std::size_t>(
        1, std::min<std::size_t>(count, static_cast<std::size_t>(Assets::decodeThreads())));
}

void parallelFor(std::size_t count, const std::function<void(std::size_t, std::size_t)>& fn) {
    const std::size_t threads = parallelWorkers(count);
    if (threads <= 1) {
        for (std::size_t i = 0; i < count; ++i) fn(i, 0);
        return;
    }
    // The counter and the lambda must be declared before the pool: the threads use both by
    // reference, and the pool's destructor, which joins them, runs first.
    std::atomic<std::size_t> next{0};
    auto work = [&](std::size_t worker) {
        // Each increment claims one item for one worker. Items start in order but may finish in
        // any order, so `fn` should write to a place of its own per item. It must not throw, as an
        // exception leaving a pool thread ends the program.
        for (std::size_t i = next++; i < count; i = next++) fn(i, worker);
    };
    std::vector<std::jthread> pool;
    pool.reserve(threads - 1);
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
    work(0);
}

void track(const std::shared_ptr<Asset>& asset, const void* owner) {
    // Tracking an asset again replaces its owner; null is ignored.
    if (asset) registry()[asset.get()] = Tracked{asset, owner};
}

void releaseOwned(const void* owner, bool unloadThem) {
    auto& r = registry();
    std::vector<std::shared_ptr<Asset>> owned;
    for (auto it = r.begin(); it != r.end();) {
        if (it->second.owner != owner) {
            ++it;
            continue;
        }
        if (unloadThem) {
            // The reference is moved out before the entry is erased, so the asset survives until
            // its unload() below.
            owned.push_back(std::move(it->second.asset));
            it = r.erase(it);
        } else {
            // The asset stays listed without an owner, where releaseUnused() can free it once
            // nobody else holds it.
            it->second.owner = nullptr;
            ++it;
        }
    }
    // Hooks run after the registry is consistent: an onUnload may call back in.
    for (auto& a : owned) a->unload();
}

std::optional<std::vector<std::uint8_t>> readFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        if (error) *error = "file not found";
        return std::nullopt;
    }
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    // tellg() gives -1 when the position cannot be found. An empty file is no failure: it returns
    // an empty vector.
    if (size < 0) {
        if (error) *error = "cannot read the file";
        return std::nullopt;
    }
    in.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(bytes.data()), size)) {
        if (error) *error = "cannot read the file";
        return std::nullopt;
    }
    return bytes;
}

}  // namespace engine::assets_detail

namespace engine {

int Assets::decodeThreads() {
    const int n = assets_detail::decodeThreadSetting.load();
    if (n > 0) return n;
    // hardware_concurrency() may answer 0 when the count is unknown, so one is the least.
    return std::max(1u, std::thread::hardware_concurrency());
}

void Assets::setMaxEntryBytes(std::uint64_t bytes) { assets_detail::entryLimitSetting = bytes; }

void Assets::setDecodeThreads(int n) { assets_detail::decodeThreadSetting = std::max(n, 0); }

std::size_t Assets::loadedCount() { return assets_detail::registry().size(); }

int Assets::releaseUnused() {
    auto& r = assets_detail::registry();
    int released = 0;
    // Releasing a sprite or material can leave its texture unreferenced: repeat
    // until a pass frees nothing.
    for (bool again = true; again;) {
        again = false;
        std::vector<std::shared_ptr<Asset>> unused;
        for (auto it = r.begin(); it != r.end();) {
            // A count of one means that the registry's own reference is the last; weak references
            // in the caches do not count.
            if (it->second.asset.use_count() == 1) {
                unused.push_back(std::move(it->second.asset));
                it = r.erase(it);
            } else {
                ++it;
            }
        }
        // Unloading waits until the walk is over, because a hook may change the registry. The
        // references die at the end of the pass, so a texture held only by a sprite goes in the
        // second pass, a third finds nothing, and the result is 2.
        for (auto& a : unused) {
            a->unload();
            ++released;
            again = true;
        }
    }
    return released;
}

}  // namespace engine
