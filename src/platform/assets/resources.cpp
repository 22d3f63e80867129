/*
 * Chooses the resources folder and looks up files in it by path and wanted type. load and exists
 * both pass the path through insideFolder first and give up if it yields nothing. Both then ask
 * root(), which tries the setRoot override, the setting and the default in that order.
 */
#include "platform/assets/resources.h"

#include "platform/assets/asset_types.h"
#include "platform/engine/settings.h"

#include <filesystem>
#include <optional>

namespace fs = std::filesystem;

namespace engine {

namespace {

std::optional<std::string>& overrideRoot() {
    static std::optional<std::string> r;
    return r;
}

std::string defaultRoot() {
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (!ec) {
        // /opt/app/bin/game leads to /opt/app/resources: one parent_path drops the file name, the
        // other the bin folder.
        const fs::path beside = exe.parent_path().parent_path() / "resources";
        if (fs::is_directory(beside, ec)) return beside.string();
    }
#ifdef VESTIGE_RESOURCES_SOURCE_DIR
    return VESTIGE_RESOURCES_SOURCE_DIR;
#else
    return "resources";
#endif
}

}  // namespace

std::string Resources::root() {
    if (overrideRoot()) return *overrideRoot();
    if (auto v = Settings::get("resources_dir", "VESTIGE_RESOURCES_DIR"); v && !v->empty()) return *v;
    // Worked out once and kept, so a resources folder that appears later goes unnoticed.
    static const std::string fallback = defaultRoot();
    return fallback;
}

void Resources::setRoot(std::string folder) {
    if (folder.empty())
        overrideRoot().reset();
    else
        overrideRoot() = std::move(folder);
}

std::shared_ptr<Asset> Resources::load(std::string_view path, std::type_index type) {
    auto rel = insideFolder(path, path, "the built-in resources");
    if (!rel) return nullptr;
    return assets_detail::loadFromFolder(root(), *rel, type, "the built-in resources", false);
}

bool Resources::exists(std::string_view path, std::type_index type) {
    auto rel = insideFolder(path, path, "the built-in resources");
    if (!rel) return false;
    const std::string base = root() + "/" + *rel;
    std::error_code ec;
    const assets_detail::TypeInfo* info = assets_detail::typeInfo(type);
    // A path that already names a file counts only if the type accepts its extension; otherwise
    // the type's extensions are tried.
    if (fs::is_regular_file(base, ec) && info &&
        assets_detail::acceptsExtension(*info, assets_detail::extensionOf(base)))
        return true;
    if (!info) return false;
    for (const auto& ext : info->extensions)
        if (fs::is_regular_file(base + ext, ec)) return true;
    return false;
}

}  // namespace engine
