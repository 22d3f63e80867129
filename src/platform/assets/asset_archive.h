#pragma once
// An engine asset archive: a zip file whose entries are assets. Entries are found
// by their path in the archive, or by their file name, each with or without the
// extension of the wanted type; "\\" and "/" both separate folders. An asset's
// name is its file name without folder and extension ("faces/POI1_1_2.jpg" gives
// a texture named "POI1_1_2").
//
// Open archives are registered: opening a file that is already open gives the
// open archive. An archive stays open until unload(); unload(true) also unloads
// every asset loaded from it (references read null), unload(false) leaves them to
// their holders and to Assets::releaseUnused().
//
// AssetArchive is itself an Asset, so AssetRef<AssetArchive> reads null once the
// archive was unloaded.

#include "platform/assets/background_load.h"
#include "platform/engine/asset.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class AssetArchive;
struct ArchiveRequestState;

// A background open or download. Poll isDone() (or let Assets::poll() run the
// callback) from the main thread.
class ArchiveRequest {
public:
    using Callback = std::function<void(const std::shared_ptr<AssetArchive>&)>;

    explicit ArchiveRequest(std::shared_ptr<ArchiveRequestState> state) : state_(std::move(state)) {}

    // True once the work has finished; the first call that sees it finished
    // registers the archive and runs the callback.
    bool isDone();
    // Blocks until done (tests, loading screens that may block).
    void wait();
    // The archive, or null while running or after a failure.
    std::shared_ptr<AssetArchive> archive();
    // Why it failed (already logged), or "".
    std::string error();

private:
    std::shared_ptr<ArchiveRequestState> state_;
};

class AssetArchive : public Asset, public std::enable_shared_from_this<AssetArchive> {
public:
    // Download limits: a connection must be made within kConnectTimeout seconds,
    // data must keep coming (at least 1 byte/s over kStallTimeout seconds), and the
    // whole transfer must end within kTotalTimeout seconds.
    static constexpr long kConnectTimeout = 15;
    static constexpr long kStallTimeout = 30;
    static constexpr long kTotalTimeout = 600;

    // Opens the zip file at `path` (tried as given, then with ".zip"). Null and one
    // log line when it is missing or not a valid zip.
    static std::shared_ptr<AssetArchive> open(std::string_view path);
    // The same, relative to the content folder.
    static std::shared_ptr<AssetArchive> openFromContent(std::string_view relativePath);

    // Opens and indexes the archive on a worker thread.
    static std::shared_ptr<ArchiveRequest> openInBackground(std::string_view path,
                                                            ArchiveRequest::Callback onDone = {});
    // Gets the archive at `url` (http, https or file) through the archive cache in
    // the data folder: a cached copy of this version is used as is; otherwise it is
    // downloaded, replaces the cached copies of other versions, and is opened.
    static std::shared_ptr<ArchiveRequest> loadFromCacheOrDownload(std::string_view url,
                                                                   std::uint32_t version,
                                                                   ArchiveRequest::Callback onDone = {});
    // Where the cached copy of (url, version) lives or would live.
    static std::string cachePath(std::string_view url, std::uint32_t version);

    // Every open archive, in opening order.
    static std::vector<std::shared_ptr<AssetArchive>> openArchives();
    // The open archive of this file, or null.
    static std::shared_ptr<AssetArchive> findOpen(std::string_view path);
    // Unloads every open archive (tests, quit).
    static void unloadAll(bool unloadAllLoadedObjects);

    ~AssetArchive() override;

    const std::string& path() const { return path_; }
    bool isOpen() const { return zip_ != nullptr; }

    // Entry paths in archive order ("/"-separated), folders left out.
    std::vector<std::string> entryNames() const;
    bool contains(std::string_view name, std::type_index type) const;
    // Raw bytes of the entry with exactly this path.
    std::optional<std::vector<std::uint8_t>> readEntry(std::string_view path) const;

    // The asset `name` of type T; the same asset again on a second call. Null and
    // one log line when the archive has no such entry or it cannot be decoded.
    template <class T>
    AssetRef<T> loadAsset(std::string_view name) {
        return AssetRef<T>(std::dynamic_pointer_cast<T>(loadAsset(name, typeid(T))));
    }
    // Every asset of type T, in archive order. Textures and sprites (and any other
    // type that allows it) are decoded on up to Assets::decodeThreads() threads
    // inside the call. Entries that fail are logged and left out.
    template <class T>
    std::vector<AssetRef<T>> loadAllAssets() {
        std::vector<AssetRef<T>> out;
        for (auto& a : loadAllAssets(typeid(T)))
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.emplace_back(std::move(t));
        return out;
    }
    std::shared_ptr<Asset> loadAsset(std::string_view name, std::type_index type);
    std::vector<std::shared_ptr<Asset>> loadAllAssets(std::type_index type);

    // Every asset of type T, loaded while frames go on: read and decoded on up to
    // Assets::decodeThreads() worker threads in the order `priority` gives (null:
    // archive order), and handed to `onAsset` on the main thread in that order,
    // then `onDone` (background_load.h). Assets loaded already are handed over
    // without decoding them again. Entries that fail are logged once, on the main
    // thread, and handed over as null.
    template <class T>
    BackgroundLoad loadAllInBackground(const BackgroundLoad::Priority& priority,
                                       BackgroundLoad::OnAsset onAsset, BackgroundLoad::OnDone onDone = {}) {
        return loadAllInBackground(typeid(T), priority, std::move(onAsset), std::move(onDone));
    }
    BackgroundLoad loadAllInBackground(std::type_index type, const BackgroundLoad::Priority& priority,
                                       BackgroundLoad::OnAsset onAsset, BackgroundLoad::OnDone onDone = {});

    // Closes the archive. With true, every asset loaded from it is unloaded too.
    void unload(bool unloadAllLoadedObjects);

    struct Entry {
        std::string path;      // normalised, "/"-separated
        std::string fileName;  // after the last "/"
        std::string ext;       // lower case, with the dot
        std::uint64_t index;   // in the zip
        std::uint64_t size;    // uncompressed
        bool hasCrc = false;
        std::uint32_t crc = 0;
    };
    struct Index;  // opened zip with its entry tables; built off the main thread

    AssetArchive(std::string path, std::unique_ptr<Index> index);

protected:
    void releaseData() override;

private:
    friend struct ArchiveRequestState;
    friend struct BackgroundLoadState;
    static std::shared_ptr<AssetArchive> adopt(std::string key, std::unique_ptr<Index> index);

    std::optional<std::size_t> find(std::string_view name, std::type_index type) const;
    std::shared_ptr<Asset> loadEntry(std::size_t entry, std::type_index type, std::string* error);
    std::shared_ptr<Asset> loadRelated(std::size_t fromEntry, std::string_view ref, std::type_index type);
    // Reads an entry as the asset type `asType` (an assets_detail::TypeInfo; null
    // for raw bytes), checking its size and first bytes before inflating the rest.
    std::optional<std::vector<std::uint8_t>> readIndex(std::size_t entry, std::string* error,
                                                       void* ownZip = nullptr,
                                                       const void* asType = nullptr) const;
    void close(bool unloadAssets);

    std::string path_;  // canonical
    void* zip_ = nullptr;
    mutable std::mutex zipMutex_;
    std::vector<Entry> entries_;
    std::unordered_map<std::string, std::vector<std::size_t>> byPath_, byPathStem_, byFile_, byFileStem_;
    std::map<std::pair<std::size_t, std::type_index>, std::weak_ptr<Asset>> loaded_;
};

}  // namespace engine
