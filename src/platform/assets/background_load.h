#pragma once
// A background load of the assets of one archive: entries are read and decoded on
// worker threads while frames go on, and handed over on the main thread by
// Assets::poll() (a frame service, at the start of each frame), one by one and in
// the order they were asked for. Every finished decode wakes a sleeping frame
// loop (wake::poke), so the picture changes as soon as the next frame can show it.
//
// The handle is move-only and cancels the load when it goes away, as cancel()
// does: no callback runs after that, the workers stop after the entry in their
// hands, and what was decoded but not handed over is freed. Unloading the archive
// ends the load the same way, silently.
//
//   faces_ = archive->loadAllInBackground<Texture>(
//       [](std::string_view name) { return name.ends_with("_1") ? 0 : 1; },  // what comes first
//       [this](const LoadedAsset& a) { show(a); });

#include "platform/engine/asset.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

struct BackgroundLoadState;

// One asset as it is handed over.
struct LoadedAsset {
    std::string name;                // file name without folder or extension
    std::string path;                // the entry's path in the archive
    int priority = 0;                // as the load's priority function gave it
    bool lastOfItsPriority = false;  // no more assets of this priority follow
    std::shared_ptr<Asset> asset;    // null when it could not be read or decoded (logged)
};

class BackgroundLoad {
public:
    // Lower numbers are decoded and handed over first; archive order among equals.
    using Priority = std::function<int(std::string_view name)>;
    using OnAsset = std::function<void(const LoadedAsset&)>;
    using OnDone = std::function<void()>;

    BackgroundLoad() = default;
    explicit BackgroundLoad(std::shared_ptr<BackgroundLoadState> state);
    ~BackgroundLoad();
    BackgroundLoad(BackgroundLoad&& other) noexcept;
    BackgroundLoad& operator=(BackgroundLoad&& other) noexcept;
    BackgroundLoad(const BackgroundLoad&) = delete;
    BackgroundLoad& operator=(const BackgroundLoad&) = delete;

    // Started and neither finished nor cancelled.
    bool running() const;
    // Every asset handed over (and onDone run), or nothing to load.
    bool finished() const;
    // Assets the load hands over in all, and so far.
    std::size_t count() const;
    std::size_t delivered() const;

    // No more callbacks; the workers stop soon. Safe inside a callback.
    void cancel();
    // Blocks until every asset is decoded, then hands them all over here
    // (tests, and loading screens that may block).
    void wait();

private:
    std::shared_ptr<BackgroundLoadState> state_;
};

namespace assets_detail {
// Hands over what the workers finished (Assets::poll).
void pollBackgroundLoads();
// Cancels every load and waits for its workers (Assets::unloadEverything).
void cancelBackgroundLoads();
// Cancels the loads of an archive that closes; their workers end on their own.
void cancelBackgroundLoadsOf(const void* archive);
// Loads that still have workers running or assets to hand over (tests).
std::size_t backgroundLoadsInFlight();
// Tests: runs on a worker before it reads an entry (by asset name) of a
// background load; it may block to hold that entry back. Null: nothing.
void setBeforeBackgroundDecode(std::function<void(std::string_view name)> hook);
}  // namespace assets_detail

}  // namespace engine
