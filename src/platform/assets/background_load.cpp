// Background loads of an archive's assets. Sections, each opened by a "// ---- name" line:
//   state          what the workers and the main thread share
//   workers        reading and decoding entries off the main thread
//   handing over   delivery on the main thread, in order; cancelling
//   starting       AssetArchive::loadAllInBackground
//   the handle     BackgroundLoad

#include "platform/assets/background_load.h"

#include "platform/assets/asset_archive.h"
#include "platform/assets/asset_types.h"
#include "platform/assets/assets.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/engine/wake.h"

#include <zip.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <numeric>
#include <thread>
#include <typeindex>
#include <vector>

namespace engine {

using namespace assets_detail;

// ---- state --------------------------------------------------------------------

struct BackgroundLoadState {
    struct Item {
        std::size_t entry = 0;
        std::type_index decodeAs = typeid(Asset);  // what the workers decode (a sprite's texture)
        std::type_index want = typeid(Asset);      // what is handed over
        int priority = 0;
        bool onWorker = false;  // decoded by a worker; else on the main thread when handed over
        // Set by the worker that took the item, under `mutex`.
        bool ready = false;
        std::shared_ptr<Asset> decoded;
        std::string error;
    };

    // Main thread only: the archive stays alive (and the state is destroyed) there.
    std::shared_ptr<AssetArchive> archive;
    std::string file;         // the archive's file, for the workers' own handles
    std::string typeName;     // "texture", for log lines
    std::vector<Item> items;  // in the order they are handed over
    BackgroundLoad::OnAsset onAsset;
    BackgroundLoad::OnDone onDone;
    std::size_t delivered = 0;
    bool done = false;  // everything handed over and onDone run, or cancelled

    std::mutex mutex;
    std::condition_variable readyChanged;
    std::atomic<bool> cancelled{false};
    std::atomic<std::size_t> next{0};   // the next item a worker takes
    std::size_t workersRunning = 0;     // under `mutex`
    std::vector<std::jthread> workers;  // last member: joined first when the state goes away

    ~BackgroundLoadState() {
        cancelled = true;  // workers still running (at exit) stop after their entry
        join();
    }

    void work();
    void deliver();
    void cancel();
    void join() {
        for (auto& w : workers)
            if (w.joinable()) w.join();
        workers.clear();
    }
    bool workersDone() {
        std::lock_guard lock(mutex);
        return workersRunning == 0;
    }
};

namespace {

std::vector<std::shared_ptr<BackgroundLoadState>>& loads() {
    static std::vector<std::shared_ptr<BackgroundLoadState>> l;
    return l;
}

std::atomic<bool> waitForDecodesSetting{false};

struct DecodeHook {
    std::mutex mutex;
    std::function<void(std::string_view)> fn;
};
DecodeHook& decodeHook() {
    static DecodeHook h;
    return h;
}

void beforeDecode(std::string_view name) {
    std::function<void(std::string_view)> fn;
    {
        std::lock_guard lock(decodeHook().mutex);
        fn = decodeHook().fn;
    }
    if (fn) fn(name);
}

}  // namespace

// ---- workers ------------------------------------------------------------------

void BackgroundLoadState::work() {
    // Each worker reads through its own handle on the file, so one entry's read
    // and CRC check never waits for another's; the archive's shared handle
    // (under its lock) is the fallback.
    int code = 0;
    zip_t* own = zip_open(file.c_str(), ZIP_RDONLY, &code);
    for (;;) {
        if (cancelled.load()) break;
        const std::size_t k = next++;
        if (k >= items.size()) break;
        Item& item = items[k];
        if (!item.onWorker) continue;
        const TypeInfo* info = typeInfo(item.decodeAs);
        std::string error;
        std::shared_ptr<Asset> decoded;
        const AssetArchive& a = *archive;  // entries and readIndex are safe off the main thread
        beforeDecode(stemOf(a.entries_[item.entry].path));
        if (cancelled.load()) break;
        if (auto bytes = a.readIndex(item.entry, &error, own, info)) {
            LoadContext ctx;
            ctx.name = stemOf(a.entries_[item.entry].path);
            ctx.path = a.entries_[item.entry].path;
            ctx.origin = "asset archive " + a.name();
            ctx.readRelative = [&a, folder = folderOf(ctx.path)](std::string_view rel) {
                return a.readEntry(joinRelative(folder, rel));
            };
            decoded = info->decode(*bytes, ctx, &error);
        }
        {
            std::lock_guard lock(mutex);
            item.decoded = cancelled.load() ? nullptr : std::move(decoded);
            item.error = std::move(error);
            item.ready = true;
        }
        readyChanged.notify_all();
        wake::poke();  // a sleeping loop comes to take it
    }
    if (own) zip_discard(own);
    {
        std::lock_guard lock(mutex);
        --workersRunning;
    }
    readyChanged.notify_all();
}

// ---- handing over -------------------------------------------------------------

void BackgroundLoadState::cancel() {
    if (done) return;
    done = true;
    cancelled = true;
    onAsset = nullptr;
    onDone = nullptr;
    // Decoded pixels that will never be shown go now, not when the workers end.
    std::lock_guard lock(mutex);
    for (Item& item : items) item.decoded.reset();
}

void BackgroundLoadState::deliver() {
    if (done) return;
    if (!archive->isOpen()) {
        // The owner unloaded the archive: nothing of it is wanted any more.
        cancel();
        return;
    }
    while (!done && delivered < items.size()) {
        Item& item = items[delivered];
        std::shared_ptr<Asset> decoded;
        std::string error;
        if (item.onWorker) {
            std::lock_guard lock(mutex);
            if (!item.ready) break;
            decoded = std::move(item.decoded);
            error = std::move(item.error);
        }
        const AssetArchive::Entry& e = archive->entries_[item.entry];
        std::shared_ptr<Asset> asset;
        if (item.onWorker && !decoded) {
            log::error("assets: Cannot load " + labelOf(item.decodeAs) + " '" + e.path +
                       "' from asset archive " + archive->name() + ": " + error);
        } else {
            if (decoded) {
                // A synchronous load of the same entry in the meantime wins: one
                // asset per entry and type.
                auto& slot = archive->loaded_[{item.entry, item.decodeAs}];
                const auto existing = slot.lock();
                if (!existing || !existing->alive()) {
                    slot = decoded;
                    track(decoded, archive.get());
                    // Asked for in the background: it is wanted on screen soon.
                    if (auto t = std::dynamic_pointer_cast<Texture>(decoded)) Texture::queueUpload(t);
                }
            }
            asset = archive->loadEntry(item.entry, item.want, &error);
            if (!asset)
                log::error("assets: Cannot load " + typeName + " '" + e.path + "' from asset archive " +
                           archive->name() + ": " + error);
        }
        LoadedAsset out;
        out.name = stemOf(e.path);
        out.path = e.path;
        out.priority = item.priority;
        out.lastOfItsPriority =
            delivered + 1 == items.size() || items[delivered + 1].priority != item.priority;
        out.asset = std::move(asset);
        ++delivered;
        // The callback may cancel the load or drop its handle.
        if (onAsset) {
            auto cb = onAsset;
            cb(out);
        }
    }
    if (!done && delivered == items.size()) {
        done = true;
        auto cb = std::move(onDone);
        onAsset = nullptr;
        if (cb) cb();
    }
}

void assets_detail::pollBackgroundLoads() {
    const bool waitAll = waitForDecodesSetting.load();
    // Callbacks may start new loads: walk a copy.
    auto copy = loads();
    for (auto& s : copy) {
        if (waitAll && !s->done) {
            std::unique_lock lock(s->mutex);
            s->readyChanged.wait(lock, [&] {
                return s->cancelled.load() ||
                       std::all_of(s->items.begin(), s->items.end(),
                                   [](const auto& i) { return !i.onWorker || i.ready; });
            });
        }
        s->deliver();
    }
    // Finished loads leave once their workers have ended (at once, or a frame later).
    auto& all = loads();
    for (auto it = all.begin(); it != all.end();) {
        if ((*it)->done && (*it)->workersDone()) {
            (*it)->join();
            it = all.erase(it);
        } else {
            ++it;
        }
    }
}

void assets_detail::cancelBackgroundLoads() {
    auto all = std::move(loads());
    loads().clear();
    for (auto& s : all) s->cancel();
    for (auto& s : all) s->join();
}

void assets_detail::cancelBackgroundLoadsOf(const void* archive) {
    for (auto& s : loads())
        if (s->archive.get() == archive) s->cancel();
}

std::size_t assets_detail::backgroundLoadsInFlight() { return loads().size(); }

void assets_detail::setBeforeBackgroundDecode(std::function<void(std::string_view)> hook) {
    std::lock_guard lock(decodeHook().mutex);
    decodeHook().fn = std::move(hook);
}

void Assets::setWaitForDecodes(bool wait) { waitForDecodesSetting = wait; }

// ---- starting -----------------------------------------------------------------

BackgroundLoad AssetArchive::loadAllInBackground(std::type_index type,
                                                 const BackgroundLoad::Priority& priority,
                                                 BackgroundLoad::OnAsset onAsset,
                                                 BackgroundLoad::OnDone onDone) {
    auto s = std::make_shared<BackgroundLoadState>();
    s->archive = shared_from_this();
    s->file = path_;
    s->typeName = labelOf(type);
    s->onAsset = std::move(onAsset);
    s->onDone = std::move(onDone);
    if (!isOpen()) {
        log::error("assets: Asset archive " + name() + " is unloaded: cannot load its " + s->typeName + "s");
        s->done = true;
        return BackgroundLoad(s);
    }
    const bool anyType = type == std::type_index(typeid(Asset));
    const TypeInfo* info = typeInfo(type);
    if (anyType || info) {
        for (std::size_t i = 0; i < entries_.size(); ++i) {
            const TypeInfo* t = anyType ? typeForExtension(entries_[i].ext) : info;
            if (!t || !acceptsExtension(*t, entries_[i].ext)) continue;
            BackgroundLoadState::Item item;
            item.entry = i;
            item.decodeAs =
                t->type == std::type_index(typeid(Sprite)) ? std::type_index(typeid(Texture)) : t->type;
            item.want = anyType ? item.decodeAs : type;
            item.priority = priority ? priority(stemOf(entries_[i].path)) : 0;
            const TypeInfo* d = typeInfo(item.decodeAs);
            auto it = loaded_.find({i, item.decodeAs});
            const bool have = it != loaded_.end() && !it->second.expired();
            item.onWorker = !have && d && d->parallelSafe && d->decode;
            s->items.push_back(std::move(item));
        }
    }
    std::stable_sort(s->items.begin(), s->items.end(),
                     [](const auto& a, const auto& b) { return a.priority < b.priority; });
    const std::size_t decodes = static_cast<std::size_t>(
        std::count_if(s->items.begin(), s->items.end(), [](const auto& i) { return i.onWorker; }));
    loads().push_back(s);
    if (decodes == 0) return BackgroundLoad(s);  // handed over at the next poll
    const std::size_t threads = parallelWorkers(decodes);
    s->workersRunning = threads;
    BackgroundLoadState* raw = s.get();
    // The state joins its workers before it is destroyed, so the raw pointer
    // outlives the threads.
    for (std::size_t t = 0; t < threads; ++t) s->workers.emplace_back([raw] { raw->work(); });
    return BackgroundLoad(s);
}

// ---- the handle ---------------------------------------------------------------

BackgroundLoad::BackgroundLoad(std::shared_ptr<BackgroundLoadState> state) : state_(std::move(state)) {}

BackgroundLoad::~BackgroundLoad() { cancel(); }

BackgroundLoad::BackgroundLoad(BackgroundLoad&& other) noexcept : state_(std::move(other.state_)) {}

BackgroundLoad& BackgroundLoad::operator=(BackgroundLoad&& other) noexcept {
    if (this != &other) {
        cancel();
        state_ = std::move(other.state_);
    }
    return *this;
}

bool BackgroundLoad::running() const { return state_ && !state_->done; }

bool BackgroundLoad::finished() const {
    return state_ && state_->done && !state_->cancelled.load() && state_->delivered == state_->items.size();
}

std::size_t BackgroundLoad::count() const { return state_ ? state_->items.size() : 0; }

std::size_t BackgroundLoad::delivered() const { return state_ ? state_->delivered : 0; }

void BackgroundLoad::cancel() {
    if (state_) state_->cancel();
}

void BackgroundLoad::wait() {
    if (!state_ || state_->done) return;
    auto s = state_;  // a callback may drop this handle
    {
        std::unique_lock lock(s->mutex);
        s->readyChanged.wait(lock, [&] {
            return s->cancelled.load() || std::all_of(s->items.begin(), s->items.end(),
                                                      [](const auto& i) { return !i.onWorker || i.ready; });
        });
    }
    s->deliver();
}

}  // namespace engine
