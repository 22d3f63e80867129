#pragma once
// Scenes by name. Scene files are "scenes/<Name>.scene.xml" in the content folder;
// a name is matched without regard to case, so "pano360" opens the scene whose
// canonical name is "Pano360". Loads take effect after the current frame.

#include "platform/engine/event.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {

struct SceneLoadOperation;

class Scenes {
public:
    // Single load: the current scene is replaced after the current frame.
    static void load(const std::string& name);
    // Background load: the file is read over the following frames, then the
    // scene replaces the current one; the operation tells the progress.
    static std::shared_ptr<SceneLoadOperation> loadInBackground(const std::string& name);
    static std::string activeName();

    // Raised after a load, once every object of the new scene exists and has run
    // its creation steps; the argument is the scene's canonical name.
    static Event<std::string>& loaded();

    // Where scene files are looked for (default: <content>/scenes).
    static void setFolder(const std::string& folder);
    static std::string folder();
    // A scene given as text (tests, tools); wins over a file of the same name.
    static void addSource(const std::string& name, const std::string& xml);
    static void clearSources();
    // The canonical name and the document text of a scene, or nothing.
    struct Source {
        std::string name;
        std::string path;
        std::string text;
    };
    static std::optional<Source> find(const std::string& name);
    static std::vector<std::string> available();
};

}  // namespace engine
