/*
 * Holds the one process-wide resolver that turns asset references into assets, and normalizes
 * paths that must stay within a folder. resolveAsset() gives null until setAssetResolver() has
 * installed a resolver. insideFolder() works on the text alone and does not look at the disk.
 */
#include "platform/engine/asset.h"

#include "platform/engine/log.h"

#include <cctype>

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

std::optional<std::string> insideFolder(std::string_view path, std::string_view shown,
                                        std::string_view folder) {
    std::string out;
    out.reserve(path.size());
    bool refused = path.empty() || path.find('\0') != std::string_view::npos;
    const bool drive =
        path.size() >= 2 && path[1] == ':' && std::isalpha(static_cast<unsigned char>(path[0]));
    // An empty path is already refused here, so front() is not reached for it.
    refused = refused || path.front() == '/' || path.front() == '\\' || drive;
    std::size_t start = 0;
    while (!refused && start <= path.size()) {
        std::size_t end = path.find_first_of("/\\", start);
        if (end == std::string_view::npos) end = path.size();
        const std::string_view part = path.substr(start, end - start);
        // Only a part that is exactly ".." is refused, not a name such as "a..b". Empty and "."
        // parts are dropped: "a//./b" becomes "a/b".
        if (part == "..") refused = true;
        if (!part.empty() && part != ".") {
            if (!out.empty()) out += '/';
            out.append(part);
        }
        start = end + 1;
    }
    // A path made only of dropped parts, such as "./", leaves out empty and is refused too.
    if (refused || out.empty()) {
        log::error("assets: refused '" + std::string(shown) + "': paths stay inside " + std::string(folder) +
                   " (no absolute path, no '..')");
        return std::nullopt;
    }
    return out;
}

}  // namespace engine
