#include "platform/engine/asset.h"

namespace engine {
namespace {
AssetResolver& resolverSlot() {
    static AssetResolver r;
    return r;
}
}  // namespace

void setAssetResolver(AssetResolver resolver) { resolverSlot() = std::move(resolver); }

std::shared_ptr<Asset> resolveAsset(std::string_view uri, std::type_index type) {
    auto& r = resolverSlot();
    return r ? r(uri, type) : nullptr;
}

}  // namespace engine
