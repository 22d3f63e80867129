// Asset archives. Sections, each opened by a "// ---- name" line:
//   index and helpers     the zip index of an archive, open archives, downloads
//   background requests   opens and downloads on worker threads, finished on the main thread
//   opening               open, openFromContent, openInBackground, loadFromCacheOrDownload
//   entries               finding entries, reading them (size and signature first), decoding
//   unloading             closing an archive with or without its assets

#include "platform/assets/asset_archive.h"

#include "platform/assets/asset_types.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"
#include "platform/engine/wake.h"
#include "platform/net/download.h"

#include <zip.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <thread>

namespace fs = std::filesystem;

namespace engine {

using namespace assets_detail;

// ---- index and helpers --------------------------------------------------------

struct AssetArchive::Index {
    // Owned until the AssetArchive constructor takes it over and nulls it; an index that never
    // becomes an archive closes its handle in the destructor.
    zip_t* zip = nullptr;
    std::vector<Entry> entries;
    Index() = default;
    Index(const Index&) = delete;
    Index& operator=(const Index&) = delete;
    ~Index() {
        if (zip) zip_discard(zip);
    }
};

namespace {

std::string displayName(std::string_view path) {
    const auto slash = path.rfind('/');
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

// Gives different spellings of one file the same key, so the registry finds the archive already
// open. If the path cannot be resolved, the spelling given serves as the key.
std::string canonicalKey(const std::string& file) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(file, ec), ec);
    return ec ? file : p.string();
}

// The archive file `path` names: as given, then with ".zip". Empty when neither
// is a regular file.
std::string resolveArchiveFile(std::string_view path) {
    const std::string p = normalizePath(path);
    std::error_code ec;
    for (const std::string& candidate : {p, p + ".zip"})
        if (!candidate.empty() && fs::is_regular_file(candidate, ec)) return candidate;
    return {};
}

// Opens the file read-only, with libzip's extra consistency checks, and lists its entries. Returns
// null with the reason in `error`, which must not be null. It touches no shared state, so request
// workers can run it.
std::unique_ptr<AssetArchive::Index> buildIndex(const std::string& file, std::string* error) {
    int code = 0;
    zip_t* z = zip_open(file.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!z) {
        zip_error_t ze;
        zip_error_init_with_code(&ze, code);
        *error = zip_error_strerror(&ze);
        zip_error_fini(&ze);
        return nullptr;
    }
    auto index = std::make_unique<AssetArchive::Index>();
    index->zip = z;
    const zip_int64_t n = zip_get_num_entries(z, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        // An entry that cannot be described is left out; the rest of the archive stays usable.
        if (zip_stat_index(z, static_cast<zip_uint64_t>(i), ZIP_FL_ENC_GUESS, &st) != 0 || !st.name) continue;
        std::string path = normalizePath(st.name);
        if (path.empty() || path.back() == '/') continue;  // folders
        AssetArchive::Entry e;
        e.fileName = displayName(path);
        e.ext = extensionOf(path);
        // The zip's own number, not the position in `entries`: with a folder at 0 and a file at 1,
        // the file is entries[0] with index 1. Reads must use this number.
        e.index = static_cast<std::uint64_t>(i);
        // An entry that declares no size counts as 0 bytes, so readIndex rejects it if it holds
        // any data.
        e.size = (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
        e.hasCrc = (st.valid & ZIP_STAT_CRC) != 0;
        e.crc = st.crc;
        e.path = std::move(path);
        index->entries.push_back(std::move(e));
    }
    return index;
}

// Holds strong references: an archive stays open until it is unloaded, even when its callers have
// dropped their handles. Keys come from canonicalKey.
struct OpenRegistry {
    std::vector<std::pair<std::string, std::shared_ptr<AssetArchive>>> open;

    // Archives closed by unload() are dropped here, outside their own calls.
    void purge() {
        std::erase_if(open, [](const auto& kv) { return !kv.second->isOpen(); });
    }
    std::shared_ptr<AssetArchive> find(const std::string& key) {
        // Purging first means an unloaded archive is never handed out again; the next open builds
        // a new one.
        purge();
        for (auto& [k, a] : open)
            if (k == key) return a;
        return nullptr;
    }
};

OpenRegistry& openRegistry() {
    static OpenRegistry r;
    return r;
}

std::string typeLabel(std::type_index t) { return labelOf(t); }

bool isUri(std::string_view ref) {
    // rfind with position 0 can match only at the start, so this is a prefix test.
    return ref.rfind("content:", 0) == 0 || ref.rfind("res:", 0) == 0 || ref.rfind("archive:", 0) == 0;
}

// URLs may carry a user and password; they never reach the log.
std::string redactUrl(std::string_view url) {
    const auto scheme = url.find("://");
    if (scheme == std::string_view::npos) return std::string(url);
    const auto hostStart = scheme + 3;
    const auto slash = url.find('/', hostStart);
    const auto at = url.find('@', hostStart);
    // An at sign ends the user and password only when it comes before the first slash after the
    // scheme. Later it belongs to the path, and the text is returned whole.
    if (at == std::string_view::npos || (slash != std::string_view::npos && at > slash))
        return std::string(url);
    return std::string(url.substr(0, hostStart)) + "***@" + std::string(url.substr(at + 1));
}

// Mixes in one byte at a time, wrapping at 64 bits. The result names the cache folder of a URL, so
// changing either constant would leave existing cached archives unfound.
std::uint64_t fnv1a(std::string_view s) {
    std::uint64_t h = 1469598103934665603ULL;
    // Unsigned, so that bytes above 127 are not sign-extended before the xor.
    for (unsigned char c : s) {
        h ^= c;
        h *= 1099511628211ULL;
    }
    return h;
}

std::string cacheDirFor(const std::string& dataDir, std::string_view url) {
    // Room for 16 hexadecimal digits and the terminator; the zero padding keeps the folder names
    // equally long.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(fnv1a(url)));
    return (fs::path(dataDir) / "archive-cache" / hex).string();
}

// Downloads `url` into `file` ("" on success); the transfer lives in net.
std::string download(const std::string& url, const std::string& file) {
    const net::DownloadResult r = net::downloadFile(
        url, file, {AssetArchive::kConnectTimeout, AssetArchive::kStallTimeout, AssetArchive::kTotalTimeout});
    return r.ok ? std::string() : r.error;
}

}  // namespace

// ---- background requests ------------------------------------------------------

struct ArchiveRequestState {
    // Guards workDone alone. The worker writes the key, index, error and info lines before it sets
    // workDone, and finalize() reads them only after joining the worker, so they need no lock.
    std::mutex mutex;
    bool workDone = false;
    // Read and written without the lock, so it belongs to the thread that finishes requests, not
    // to the worker.
    bool finalized = false;
    std::string key;  // canonical archive file
    std::unique_ptr<AssetArchive::Index> index;
    std::string error;
    std::vector<std::string> infoLines;  // logged on the main thread
    std::shared_ptr<AssetArchive> archive;
    ArchiveRequest::Callback callback;
    std::jthread worker;  // last member: joined first when the state goes away

    bool workFinished() {
        std::lock_guard lock(mutex);
        return workDone;
    }
    void finalize();
};

namespace {

std::vector<std::shared_ptr<ArchiveRequestState>>& pendingRequests() {
    static std::vector<std::shared_ptr<ArchiveRequestState>> p;
    return p;
}

}  // namespace

// Turns the worker's result into an open archive or a logged error, then runs the callback, once
// per request. It is reached from polling, isDone() and wait(), whichever comes first.
void ArchiveRequestState::finalize() {
    if (finalized) return;
    if (worker.joinable()) worker.join();
    // Set before the callback runs, so a callback that asks this request for its state does not
    // enter here again.
    finalized = true;
    for (const auto& line : infoLines) log::info("assets: " + line);
    if (index) {
        // May return an archive that was opened under the same key while the worker ran; the index
        // built here is then dropped and its handle closed.
        archive = AssetArchive::adopt(key, std::move(index));
    } else {
        log::error("assets: " + error);
    }
    // Leaving the pending list may drop the last handle to this state: keep it
    // alive until the callback has returned.
    std::shared_ptr<ArchiveRequestState> keep;
    auto& pending = pendingRequests();
    for (auto& s : pending)
        if (s.get() == this) keep = s;
    std::erase_if(pending, [this](const auto& s) { return s.get() == this; });
    if (callback) {
        // Moved out first, so whatever the callback captured is released when this block ends
        // rather than kept as long as the request.
        auto cb = std::move(callback);
        auto a = archive;
        cb(a);
    }
}

// Not a plain query: the first call after the worker has finished also finalizes the request, so
// the callback can run inside it.
bool ArchiveRequest::isDone() {
    if (state_->finalized) return true;
    if (!state_->workFinished()) return false;
    state_->finalize();
    return true;
}

// Blocks until the worker ends, then finalizes on the calling thread. It does not depend on
// pollArchiveRequests() being called.
void ArchiveRequest::wait() {
    if (state_->finalized) return;
    if (state_->worker.joinable()) state_->worker.join();
    state_->finalize();
}

std::shared_ptr<AssetArchive> ArchiveRequest::archive() {
    // Called for its side effect of finalizing a finished request. The result is null both while
    // the work runs and after a failure; error() tells them apart once isDone() is true.
    isDone();
    return state_->finalized ? state_->archive : nullptr;
}

std::string ArchiveRequest::error() {
    isDone();
    return state_->finalized && !state_->archive ? state_->error : std::string();
}

void assets_detail::pollArchiveRequests() {
    // Works on a copy because finalize() erases from the pending list and a callback may start new
    // requests. A request finished meanwhile by another callback is skipped by its finalized flag.
    auto copy = pendingRequests();
    for (auto& s : copy)
        if (s->workFinished()) s->finalize();
}

namespace {

std::shared_ptr<ArchiveRequest> startRequest(ArchiveRequest::Callback cb,
                                             std::function<void(ArchiveRequestState&)> work) {
    auto state = std::make_shared<ArchiveRequestState>();
    state->callback = std::move(cb);
    // The pending list keeps the state alive, so the work completes and the callback runs even if
    // the caller drops the returned request.
    pendingRequests().push_back(state);
    ArchiveRequestState* raw = state.get();
    // The state joins the worker before it is destroyed, so the raw pointer
    // outlives the thread.
    state->worker = std::jthread([raw, work = std::move(work)] {
        work(*raw);
        {
            // Set last, after the work has filled in its results: a reader that sees workDone
            // under this lock also sees them.
            std::lock_guard lock(raw->mutex);
            raw->workDone = true;
        }
        wake::poke();  // a sleeping loop comes to finish it
    });
    return std::make_shared<ArchiveRequest>(state);
}

}  // namespace

// ---- opening ------------------------------------------------------------------

AssetArchive::AssetArchive(std::string path, std::unique_ptr<Index> index)
    : Asset(stemOf(path)), path_(std::move(path)) {
    // Takes over the zip handle; nulling it in the index keeps the index's destructor from closing
    // it under the archive.
    zip_ = index->zip;
    index->zip = nullptr;
    entries_ = std::move(index->entries);
    // Files every entry under up to four names: full path, file name, and each of these with the
    // extension cut off. For example icons/go.png is listed by that path and as go.png. Entries
    // that share a name stay in archive order, so the first fitting one wins. The lists hold
    // positions in entries_, which must not be reordered afterwards.
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const Entry& e = entries_[i];
        byPath_[e.path].push_back(i);
        byFile_[e.fileName].push_back(i);
        if (!e.ext.empty()) {
            byPathStem_[e.path.substr(0, e.path.size() - e.ext.size())].push_back(i);
            byFileStem_[e.fileName.substr(0, e.fileName.size() - e.ext.size())].push_back(i);
        }
    }
}

AssetArchive::~AssetArchive() {
    if (zip_) zip_discard(static_cast<zip_t*>(zip_));
}

// Registers a built index as an open archive, keeping one archive per key. The registry is checked
// again because the file may have been opened since the caller began indexing.
std::shared_ptr<AssetArchive> AssetArchive::adopt(std::string key, std::unique_ptr<Index> index) {
    auto& reg = openRegistry();
    if (auto existing = reg.find(key)) return existing;
    // The key is copied here and moved on the next line; swapping the two would pass an emptied
    // path.
    auto a = std::make_shared<AssetArchive>(key, std::move(index));
    reg.open.emplace_back(std::move(key), a);
    return a;
}

std::shared_ptr<AssetArchive> AssetArchive::open(std::string_view path) {
    const std::string file = resolveArchiveFile(path);
    if (file.empty()) {
        log::error("assets: Cannot open asset archive " + normalizePath(path) + ": file not found");
        return nullptr;
    }
    // The registry is asked before the file is indexed, so opening an open archive again returns
    // the same object without reading the file.
    std::string key = canonicalKey(file);
    if (auto existing = openRegistry().find(key)) return existing;
    std::string error;
    auto index = buildIndex(file, &error);
    if (!index) {
        log::error("assets: Cannot open asset archive " + normalizePath(path) + ": " + error);
        return nullptr;
    }
    return adopt(std::move(key), std::move(index));
}

// A path that insideFolder does not accept gives null before anything is opened. With no content
// folder set, the relative path is opened as it stands.
std::shared_ptr<AssetArchive> AssetArchive::openFromContent(std::string_view relativePath) {
    const std::string dir = Settings::contentDir();
    const auto rel = insideFolder(relativePath, relativePath, "the content folder");
    if (!rel) return nullptr;
    return open(dir.empty() ? *rel : dir + "/" + *rel);
}

std::shared_ptr<ArchiveRequest> AssetArchive::openInBackground(std::string_view path,
                                                               ArchiveRequest::Callback onDone) {
    const std::string shown = normalizePath(path);
    const std::string file = resolveArchiveFile(path);
    // The strings are captured by value, since the caller's view may be gone when the worker runs.
    // A missing file is also reported through the request, so a failure reaches the callback like
    // a success does and never from within this call.
    return startRequest(std::move(onDone), [shown, file](ArchiveRequestState& s) {
        if (file.empty()) {
            s.error = "Cannot open asset archive " + shown + ": file not found";
            return;
        }
        s.key = canonicalKey(file);
        std::string error;
        s.index = buildIndex(file, &error);
        if (!s.index) s.error = "Cannot open asset archive " + shown + ": " + error;
    });
}

// Each URL has its own folder with one file per version: version 3 is v3.zip inside the folder
// named by the URL's hash.
std::string AssetArchive::cachePath(std::string_view url, std::uint32_t version) {
    return (fs::path(cacheDirFor(Settings::dataDir(), url)) / ("v" + std::to_string(version) + ".zip"))
        .string();
}

std::shared_ptr<ArchiveRequest> AssetArchive::loadFromCacheOrDownload(std::string_view url,
                                                                      std::uint32_t version,
                                                                      ArchiveRequest::Callback onDone) {
    // The cache file's name comes from a hash of the URL and the version number
    // only: nothing in the URL can steer where the file goes.
    const std::string file = cachePath(url, version);
    const std::string link(url);
    // Messages use this form; the full link goes only to the download.
    const std::string shown = redactUrl(url);
    return startRequest(std::move(onDone), [file, link, shown, version](ArchiveRequestState& s) {
        std::error_code ec;
        const fs::path dir = fs::path(file).parent_path();
        std::string error;
        // A cached file that opens is used without contacting the server, so new content under the
        // same URL is fetched only when the version changes.
        if (fs::is_regular_file(file, ec)) {
            s.key = canonicalKey(file);
            s.index = buildIndex(file, &error);
            if (s.index) return;
            // A damaged cached copy is dropped and fetched again.
            fs::remove(file, ec);
        }
        if (link.empty()) {
            s.error = "Cannot download asset archive: no address is given";
            return;
        }
        fs::create_directories(dir, ec);
        // Overwrites the message a damaged cached copy may have left; the emptiness test below
        // relies on that.
        error = download(link, file);
        if (!error.empty()) {
            s.error = "Cannot download asset archive " + shown + ": " + error;
            // Nothing is cached for a failed download: not even the folders.
            fs::remove(dir, ec);
            // remove() deletes a folder only when it is empty, so folders that still hold another
            // version or another URL's archive stay.
            fs::remove(dir.parent_path(), ec);
            return;
        }
        s.infoLines.push_back("Downloaded asset archive " + shown + " (version " + std::to_string(version) +
                              ")");
        // Other versions go only after the new one has arrived: moving from 2 to 3 deletes v2.zip
        // here, while a failed download has already returned and leaves it in place.
        for (const auto& other : fs::directory_iterator(dir, ec))
            if (other.path() != fs::path(file) && other.path().extension() == ".zip")
                fs::remove(other.path(), ec);
        s.key = canonicalKey(file);
        s.index = buildIndex(file, &error);
        if (!s.index) s.error = "Cannot open downloaded asset archive " + shown + ": " + error;
    });
}

std::vector<std::shared_ptr<AssetArchive>> AssetArchive::openArchives() {
    auto& reg = openRegistry();
    reg.purge();
    // Returns strong references in a separate list, so a caller can unload archives while walking
    // it.
    std::vector<std::shared_ptr<AssetArchive>> out;
    for (auto& [k, a] : reg.open) out.push_back(a);
    return out;
}

// Never opens anything. As the path is resolved on disk first, an archive whose file has since
// been deleted is not found, even while it is still open.
std::shared_ptr<AssetArchive> AssetArchive::findOpen(std::string_view path) {
    const std::string file = resolveArchiveFile(path);
    if (file.empty()) return nullptr;
    return openRegistry().find(canonicalKey(file));
}

void AssetArchive::unloadAll(bool unloadAllLoadedObjects) {
    // Walks a copy of the list; the purge afterwards drops the registry's own references to the
    // closed archives.
    for (auto& a : openArchives()) a->unload(unloadAllLoadedObjects);
    openRegistry().purge();
}

// ---- entries ------------------------------------------------------------------

std::vector<std::string> AssetArchive::entryNames() const {
    std::vector<std::string> out;
    out.reserve(entries_.size());
    for (const auto& e : entries_) out.push_back(e.path);
    return out;
}

// Looks a name up in the four tables and returns the position of the first entry that suits the
// type, or nothing. Entries of an unsuitable type are passed over: if two files share the stem go
// and the type accepts only the second, the second is found.
std::optional<std::size_t> AssetArchive::find(std::string_view name, std::type_index type) const {
    const std::string n = normalizePath(name);
    const TypeInfo* info = typeInfo(type);
    // Asking for plain Asset means any entry whose extension some asset type reads.
    const bool anyType = type == std::type_index(typeid(Asset));
    const bool rawBytes = info && info->label == "text asset";
    auto fits = [&](std::size_t i, bool exact) {
        const std::string& ext = entries_[i].ext;
        if (anyType) return typeForExtension(ext) != nullptr;
        if (!info) return false;
        // A text asset asked for by its full name may be any entry: its raw bytes.
        return acceptsExtension(*info, ext) || (exact && rawBytes);
    };
    auto pick = [&](const std::unordered_map<std::string, std::vector<std::size_t>>& table,
                    bool exact) -> std::optional<std::size_t> {
        auto it = table.find(n);
        if (it == table.end()) return std::nullopt;
        for (std::size_t i : it->second)
            if (fits(i, exact)) return i;
        return std::nullopt;
    };
    // From most to least specific: a full path beats a mere file name, so a file at the top is not
    // hidden by one of the same name in a folder. The raw-bytes rule holds only for the two tables
    // with full names.
    if (auto i = pick(byPath_, true)) return i;
    if (auto i = pick(byPathStem_, false)) return i;
    if (auto i = pick(byFile_, true)) return i;
    if (auto i = pick(byFileStem_, false)) return i;
    return std::nullopt;
}

bool AssetArchive::contains(std::string_view name, std::type_index type) const {
    return isOpen() && find(name, type).has_value();
}

// Returns an entry's whole content or nothing, never a part. `error` may be null. `ownZip` is a
// worker's private handle or null for the shared one, and `asType` points to the TypeInfo that
// sets the size and signature checks.
std::optional<std::vector<std::uint8_t>> AssetArchive::readIndex(std::size_t entry, std::string* error,
                                                                 void* ownZip, const void* asType) const {
    const Entry& e = entries_[entry];
    const auto* as = static_cast<const TypeInfo*>(asType);
    // The declared size is checked before anything is inflated, and the read never
    // goes past it (one byte more tells a lying header).
    if (std::string why = sizeProblem(as, e.size); !why.empty()) {
        if (error) *error = why;
        return std::nullopt;
    }
    // A worker's own handle on the file is used only while its entry is still the
    // one indexed (the file could have been replaced since it was opened).
    auto* own = static_cast<zip_t*>(ownZip);
    if (own) {
        zip_stat_t st;
        zip_stat_init(&st);
        // Name and size must both match; the CRC is compared only when the index recorded one. Any
        // difference falls back to the shared handle.
        const bool same = zip_stat_index(own, e.index, ZIP_FL_ENC_GUESS, &st) == 0 && st.name &&
                          normalizePath(st.name) == e.path && (st.valid & ZIP_STAT_SIZE) &&
                          st.size == e.size && (!e.hasCrc || ((st.valid & ZIP_STAT_CRC) && st.crc == e.crc));
        if (!same) own = nullptr;
    }
    // Only the shared handle needs the lock, and it is held until the function returns. close()
    // discards the handle under the same lock, so zip_ must be read after locking.
    std::unique_lock lock(zipMutex_, std::defer_lock);
    if (!own) lock.lock();
    auto* z = own ? own : static_cast<zip_t*>(zip_);
    if (!z) {
        if (error) *error = "the archive is unloaded";
        return std::nullopt;
    }
    zip_file_t* f = zip_fopen_index(z, e.index, 0);
    if (!f) {
        if (error) *error = zip_strerror(z);
        return std::nullopt;
    }
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(e.size));
    // The first bytes say whether the entry is what its name claims; only then is
    // the rest inflated.
    const std::size_t headSize = std::min(bytes.size(), kSignatureBytes);
    zip_int64_t got = headSize == 0 ? 0 : zip_fread(f, bytes.data(), headSize);
    // A short or failed first read skips the signature test and is reported by the length check
    // below.
    if (got == static_cast<zip_int64_t>(headSize)) {
        if (std::string why = signatureProblem(as, std::span(bytes.data(), headSize)); !why.empty()) {
            zip_fclose(f);
            if (error) *error = why;
            return std::nullopt;
        }
        if (bytes.size() > headSize) {
            const zip_int64_t rest = zip_fread(f, bytes.data() + headSize, bytes.size() - headSize);
            // Keeps a negative result negative: added to the bytes already read, a failure could
            // pass for a short count and lose libzip's message.
            got = rest < 0 ? rest : got + rest;
        }
    }
    // Reading past the declared size must give nothing more, and it is at the end
    // of the data that libzip checks the CRC.
    std::uint8_t extra;
    // With 100 declared bytes, a good entry gives got 100 and more 0. An entry that ends at 80
    // skips this read and fails on got; one that goes on gives more 1 and fails too.
    const zip_int64_t more = got == static_cast<zip_int64_t>(bytes.size()) ? zip_fread(f, &extra, 1) : 0;
    // The message is copied before zip_fclose, which frees the file object that holds it.
    const std::string why = got < 0 || more < 0 ? zip_file_strerror(f) : "";
    zip_fclose(f);
    if (got != static_cast<zip_int64_t>(bytes.size()) || more != 0) {
        if (error) *error = why.empty() ? "entry data is truncated" : why;
        return std::nullopt;
    }
    return bytes;
}

// Raw bytes by exact path, without type checks. A missing entry and a failed read both give
// nothing, and neither is logged; of duplicate paths the first is read.
std::optional<std::vector<std::uint8_t>> AssetArchive::readEntry(std::string_view path) const {
    auto it = byPath_.find(normalizePath(path));
    if (it == byPath_.end() || it->second.empty()) return std::nullopt;
    return readIndex(it->second.front(), nullptr);
}

std::shared_ptr<Asset> AssetArchive::loadRelated(std::size_t fromEntry, std::string_view ref,
                                                 std::type_index type) {
    // A reference with one of the URI prefixes is resolved outside this archive. Others are tried
    // relative to the referring entry's folder first, then as a name in the archive. One that is
    // not found gives null without a log line.
    if (isUri(ref)) return resolveAsset(ref, type);
    const std::string relative = joinRelative(folderOf(entries_[fromEntry].path), ref);
    auto i = find(relative, type);
    if (!i) i = find(ref, type);
    if (!i) return nullptr;
    std::string error;
    auto a = loadEntry(*i, type, &error);
    if (!a)
        log::error("assets: Cannot load " + typeLabel(type) + " '" + entries_[*i].path +
                   "' from asset archive " + name() + ": " + error);
    return a;
}

// Loads one entry as the given type, reusing a live earlier result. `error` must not be null. On
// failure it returns null and leaves the logging to the caller.
std::shared_ptr<Asset> AssetArchive::loadEntry(std::size_t entry, std::type_index type, std::string* error) {
    const Entry& e = entries_[entry];
    if (type == std::type_index(typeid(Asset))) {
        const TypeInfo* t = typeForExtension(e.ext);
        if (!t) {
            *error = "no asset type reads '" + e.ext + "' entries";
            return nullptr;
        }
        // Asset is replaced by the concrete type before the key is made, so a load as Asset and a
        // load as that type share one object.
        type = t->type;
    }
    // The type is part of the key because one picture can be loaded both as a texture and as a
    // sprite.
    const auto key = std::make_pair(entry, type);
    if (auto it = loaded_.find(key); it != loaded_.end()) {
        // The cache does not keep assets alive. An object that others still hold may already be
        // unloaded, so alive() is checked as well.
        if (auto a = it->second.lock(); a && a->alive()) return a;
    }
    std::shared_ptr<Asset> asset;
    if (type == std::type_index(typeid(Sprite))) {
        // The texture is loaded by this same function under its own key, so a sprite shares the
        // texture already loaded from the entry.
        auto tex = std::dynamic_pointer_cast<Texture>(loadEntry(entry, typeid(Texture), error));
        if (!tex) return nullptr;
        // The picture's sprite settings (its border) sit beside it as `<name>.sprite`.
        const std::string settingsPath = spriteSettingsPath(e.path);
        std::optional<std::string> settings;
        // The settings are optional: without a readable file beside the picture, null is passed
        // on.
        if (auto bytes = readEntry(settingsPath)) settings.emplace(bytes->begin(), bytes->end());
        asset = spriteOfPicture(stemOf(e.path), tex, settings ? &*settings : nullptr,
                                "asset archive " + name() + "/" + settingsPath);
    } else {
        const TypeInfo* info = typeInfo(type);
        if (!info || !info->decode) {
            *error = "unknown asset type";
            return nullptr;
        }
        auto bytes = readIndex(entry, error, nullptr, info);
        if (!bytes) return nullptr;
        LoadContext ctx;
        ctx.name = stemOf(e.path);
        ctx.path = e.path;
        ctx.origin = "asset archive " + name();
        ctx.readRelative = [this, folder = folderOf(e.path)](std::string_view rel) {
            return readEntry(joinRelative(folder, rel));
        };
        ctx.loadRelated = [this, entry](std::string_view ref, std::type_index t) {
            return loadRelated(entry, ref, t);
        };
        asset = info->decode(*bytes, ctx, error);
        if (!asset) return nullptr;
    }
    // Stored only on success, so a failed entry is tried again at the next request.
    loaded_[key] = asset;
    // Names this archive as the owner, the same one that close() passes to releaseOwned.
    track(asset, this);
    return asset;
}

// The logging entry point around find() and loadEntry(): an unloaded archive, an unknown name and
// a failed load each log an error and return null.
std::shared_ptr<Asset> AssetArchive::loadAsset(std::string_view assetName, std::type_index type) {
    if (!isOpen()) {
        log::error("assets: Asset archive " + name() + " is unloaded: cannot load '" +
                   std::string(assetName) + "'");
        return nullptr;
    }
    auto i = find(assetName, type);
    if (!i) {
        log::error("assets: Asset archive " + name() + " has no " + typeLabel(type) + " named '" +
                   std::string(assetName) + "'");
        return nullptr;
    }
    std::string error;
    auto a = loadEntry(*i, type, &error);
    if (!a)
        log::error("assets: Cannot load " + typeLabel(type) + " '" + entries_[*i].path +
                   "' from asset archive " + name() + ": " + error);
    return a;
}

// Works in three steps: choose the entries, decode the missing ones on workers, then collect all
// through loadEntry() in archive order. Failed entries are logged and left out, so the result may
// be shorter than the number of matches.
std::vector<std::shared_ptr<Asset>> AssetArchive::loadAllAssets(std::type_index type) {
    std::vector<std::shared_ptr<Asset>> out;
    if (!isOpen()) {
        log::error("assets: Asset archive " + name() + " is unloaded: cannot load its " + typeLabel(type) +
                   "s");
        return out;
    }
    const bool anyType = type == std::type_index(typeid(Asset));
    const TypeInfo* info = typeInfo(type);
    if (!anyType && !info) return out;
    // Which entries, and the type each is decoded as (sprites wrap textures).
    std::vector<std::pair<std::size_t, std::type_index>> picks;
    for (std::size_t i = 0; i < entries_.size(); ++i) {
        const TypeInfo* t = anyType ? typeForExtension(entries_[i].ext) : info;
        if (!t || !acceptsExtension(*t, entries_[i].ext)) continue;
        // The workers decode only the texture; the sprite around it is made later by loadEntry()
        // on the calling thread.
        const std::type_index decodeAs =
            t->type == std::type_index(typeid(Sprite)) ? std::type_index(typeid(Texture)) : t->type;
        picks.emplace_back(i, decodeAs);
    }
    // Decode what is not loaded yet on worker threads: zip reads take turns under
    // the archive's lock, the decoding itself runs side by side.
    std::vector<std::size_t> todo;
    for (std::size_t k = 0; k < picks.size(); ++k) {
        const auto [i, t] = picks[k];
        const TypeInfo* ti = typeInfo(t);
        auto it = loaded_.find({i, t});
        const bool have = it != loaded_.end() && !it->second.expired();
        // Types that are not marked parallelSafe are left for loadEntry() in the last loop, one
        // after another.
        if (!have && ti && ti->parallelSafe && ti->decode) todo.push_back(k);
    }
    // One slot per job, sized beforehand: each worker writes only its own elements, so no lock is
    // needed.
    std::vector<std::shared_ptr<Asset>> decoded(todo.size());
    std::vector<std::string> errors(todo.size());
    // Each worker reads through its own handle on the file, so reading and
    // checking the CRC of one face never waits for another; the archive's shared
    // handle (under its lock) is the fallback.
    std::vector<zip_t*> handles(parallelWorkers(todo.size()), nullptr);
    std::vector<unsigned char> tried(handles.size(), 0);  // not vector<bool>: one byte per worker
    parallelFor(todo.size(), [&](std::size_t j, std::size_t worker) {
        const auto [i, t] = picks[todo[j]];
        // With a single worker the shared handle serves. Otherwise each worker opens its handle at
        // its first job, and the flag keeps a failed open from being repeated for every later one.
        if (handles.size() > 1 && !tried[worker]) {
            tried[worker] = 1;
            int code = 0;
            handles[worker] = zip_open(path_.c_str(), ZIP_RDONLY, &code);
        }
        auto bytes = readIndex(i, &errors[j], handles[worker], typeInfo(t));
        if (!bytes) return;
        LoadContext ctx;
        ctx.name = stemOf(entries_[i].path);
        ctx.path = entries_[i].path;
        ctx.origin = "asset archive " + name();
        // Files beside the entry are read through the shared handle under its lock. The lock is
        // free by now, because readIndex gave it up on returning. loadRelated stays unset here: it
        // would write to loaded_, which has no lock.
        ctx.readRelative = [this, folder = folderOf(entries_[i].path)](std::string_view rel) {
            return readEntry(joinRelative(folder, rel));
        };
        decoded[j] = typeInfo(t)->decode(*bytes, ctx, &errors[j]);
    });
    // The private handles are closed only after parallelFor, when no job reads through them any
    // more.
    for (zip_t* h : handles)
        if (h) zip_discard(h);
    // Marks entries whose failure is logged below, so the last loop does not decode them again and
    // log them twice.
    std::vector<bool> failed(picks.size(), false);
    for (std::size_t j = 0; j < todo.size(); ++j) {
        const auto [i, t] = picks[todo[j]];
        if (!decoded[j]) {
            failed[todo[j]] = true;
            log::error("assets: Cannot load " + typeLabel(t) + " '" + entries_[i].path +
                       "' from asset archive " + name() + ": " + errors[j]);
            continue;
        }
        // Results enter the cache on the calling thread, after the workers are done.
        loaded_[{i, t}] = decoded[j];
        track(decoded[j], this);
    }
    // `decoded` still holds the new assets during this loop, which matters because loaded_ alone
    // would let them expire.
    for (std::size_t k = 0; k < picks.size(); ++k) {
        if (failed[k]) continue;
        const std::size_t i = picks[k].first;
        // For sprites this is Sprite again although the pick says Texture: loadEntry() then finds
        // the decoded texture and wraps it.
        const std::type_index want = anyType ? picks[k].second : type;
        std::string error;
        if (auto a = loadEntry(i, want, &error))
            out.push_back(std::move(a));
        else
            log::error("assets: Cannot load " + typeLabel(want) + " '" + entries_[i].path +
                       "' from asset archive " + name() + ": " + error);
    }
    return out;
}

// ---- unloading ----------------------------------------------------------------

void AssetArchive::close(bool unloadAssets) {
    // A closed archive has no handle, so closing twice does nothing.
    if (!zip_) return;
    // Comes first, while the handle and the entries that a background load may use are still
    // there.
    cancelBackgroundLoadsOf(this);
    loaded_.clear();
    releaseOwned(this, unloadAssets);
    // Waits for a read in progress on the shared handle; later reads find zip_ null and report the
    // archive as unloaded.
    std::lock_guard lock(zipMutex_);
    zip_discard(static_cast<zip_t*>(zip_));
    zip_ = nullptr;
}

// Repeated calls have no effect. The registry may still list the archive afterwards; its next
// purge drops it because it is no longer open.
void AssetArchive::unload(bool unloadAllLoadedObjects) {
    if (!alive()) return;
    close(unloadAllLoadedObjects);
    Asset::unload();
}

// Closes the file but passes false for the assets loaded from it. After unload() has closed the
// archive, this does nothing.
void AssetArchive::releaseData() { close(false); }

}  // namespace engine
