#pragma once
// Base of every loadable asset (texture, sprite, material, clip, mesh, template).
// Components hold assets through AssetRef<T>: a counted reference that keeps the
// asset loaded but reads as null once the asset was forcibly unloaded (an archive
// unloaded "together with everything loaded from it").

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Asset {
public:
    explicit Asset(std::string name) : name_(std::move(name)) {}
    virtual ~Asset() = default;
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& name() const { return name_; }
    bool alive() const { return alive_; }

    // Frees the asset's data (pixels, samples, GPU storage) and makes every
    // AssetRef to it read null. Called by the owner that unloads it.
    void unload() {
        if (!alive_) return;
        alive_ = false;
        releaseData();
        if (onUnload) onUnload(*this);
    }

    // Set by a renderer or audio device that keeps device-side copies.
    std::function<void(Asset&)> onUnload;

protected:
    virtual void releaseData() {}

private:
    std::string name_;
    bool alive_ = true;
};

template <class T>
class AssetRef {
public:
    AssetRef() = default;
    AssetRef(std::nullptr_t) {}
    AssetRef(std::shared_ptr<T> p) : p_(std::move(p)) {}
    template <class U>
    requires std::is_convertible_v<U*, T*> AssetRef(const AssetRef<U>& other) : p_(other.shared()) {}

    T* get() const { return p_ && p_->alive() ? p_.get() : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    const std::shared_ptr<T>& shared() const { return p_; }
    void reset() { p_.reset(); }
    friend bool operator==(const AssetRef& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    std::shared_ptr<T> p_;
};

// Resolves an asset reference written in a scene or template file
// ("content:path", "res:path", "archive:ARCHIVE/ASSET") to an asset of the wanted
// type. The asset library installs the resolver; until then every lookup fails.
using AssetResolver = std::function<std::shared_ptr<Asset>(std::string_view uri, std::type_index type)>;
void setAssetResolver(AssetResolver resolver);
std::shared_ptr<Asset> resolveAsset(std::string_view uri, std::type_index type);

// The one check of every path that content names inside a folder (the content
// folder, the built-in resources, an archive's place in the content folder):
// relative, "/" or "\\" separated, and never leaving the folder: no absolute
// path, no drive letter, no ".." part. Gives the path with "/" separators, or
// nothing (and one log line naming `shown`, the reference as written, and
// `folder`) when it is refused.
std::optional<std::string> insideFolder(std::string_view path, std::string_view shown,
                                        std::string_view folder);

}  // namespace engine
