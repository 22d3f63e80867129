#pragma once
// Built-in resources: files in the app's resources/ folder, named by a path
// without extension ("DataBases/ListData", "UI/Pictos/" + name) and found with the
// extensions of the wanted type.
//
// The folder: setting "resources_dir" (or $VESTIGE_RESOURCES_DIR), else
// <executable's folder>/../resources when it exists, else the source tree's
// resources/ folder; setRoot overrides all three.

#include "platform/engine/asset.h"

#include <memory>
#include <string>
#include <string_view>
#include <typeindex>

namespace engine {

class Resources {
public:
    // Null and one log line when no file of a matching type is there.
    template <class T>
    static AssetRef<T> load(std::string_view path) {
        return AssetRef<T>(std::dynamic_pointer_cast<T>(load(path, typeid(T))));
    }
    static std::shared_ptr<Asset> load(std::string_view path, std::type_index type);
    // True when load would find a file (no decoding, no log).
    static bool exists(std::string_view path, std::type_index type);

    static std::string root();
    // Empty: back to the settings and defaults.
    static void setRoot(std::string folder);
};

}  // namespace engine
