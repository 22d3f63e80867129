/*
 * Finds scenes by name and passes load requests to the engine. Scenes come from two places: XML
 * text registered in memory, which is searched first, and .scene.xml files in a folder. Lookup
 * ignores letter case, and both load calls run it before asking the engine, so an unknown name
 * fails at the call. The folder, the sources and the loaded event share one static State.
 */
#include "platform/engine/scenes.h"

#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {
namespace {

struct State {
    std::string folder;
    std::map<std::string, Scenes::Source> sources;  // by lower-case name
    Event<std::string> loaded;
};

// Built on first use, so it is ready even for calls made during static initialisation.
State& state() {
    static State s;
    return s;
}

std::string lower(std::string s) {
    // The unsigned char parameter matters: std::tolower is undefined for negative values, which a
    // plain char can hold for non-ASCII bytes.
    std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return std::tolower(c); });
    return s;
}

constexpr std::string_view kSuffix = ".scene.xml";

std::string stemOf(const std::filesystem::path& p) {
    std::string name = p.filename().string();
    // "Menu.scene.xml" gives "Menu", whatever the case of the suffix. Other files, and one named
    // just ".scene.xml", give an empty string.
    if (name.size() > kSuffix.size() && lower(name.substr(name.size() - kSuffix.size())) == kSuffix)
        return name.substr(0, name.size() - kSuffix.size());
    return {};
}

std::string canonicalName(const std::string& text, const std::string& fallback) {
    // Only the root element's name attribute is needed; a light scan avoids
    // parsing the whole file twice.
    pugi::xml_document doc;
    if (doc.load_string(text.c_str(), pugi::parse_minimal)) {
        // An empty name attribute counts as missing, so the fallback is used.
        if (auto n = doc.child("scene").attribute("name"); n && *n.value()) return n.value();
    }
    return fallback;
}

}  // namespace

void Scenes::load(const std::string& name) {
    if (!find(name)) {
        log::error("scenes: Scene '" + name + "' couldn't be loaded: no scene of that name");
        return;
    }
    Engine::current().requestLoad(name, false, nullptr);
}

std::shared_ptr<SceneLoadOperation> Scenes::loadInBackground(const std::string& name) {
    auto op = std::make_shared<SceneLoadOperation>();
    op->name = name;
    if (!find(name)) {
        log::error("scenes: Scene '" + name + "' couldn't be loaded: no scene of that name");
        // Both flags are set so that a caller waiting on isDone stops and can then see the
        // failure.
        op->failed = true;
        op->isDone = true;
        return op;
    }
    Engine::current().requestLoad(name, true, op);
    return op;
}

std::string Scenes::activeName() { return Engine::current().activeSceneName(); }

Event<std::string>& Scenes::loaded() { return state().loaded; }

void Scenes::setFolder(const std::string& folder) { state().folder = folder; }

std::string Scenes::folder() {
    auto& s = state();
    if (!s.folder.empty()) return s.folder;
    const std::string content = Settings::contentDir();
    return content.empty() ? std::string() : content + "/scenes";
}

void Scenes::addSource(const std::string& name, const std::string& xml) {
    // The key is the given name, not the one in the XML; adding the same name again replaces the
    // entry.
    state().sources[lower(name)] = Source{canonicalName(xml, name), "", xml};
}

void Scenes::clearSources() { state().sources.clear(); }

std::optional<Scenes::Source> Scenes::find(const std::string& name) {
    const std::string key = lower(name);
    auto& s = state();
    if (auto it = s.sources.find(key); it != s.sources.end()) return it->second;
    const std::string dir = folder();
    if (dir.empty()) return std::nullopt;
    std::error_code ec;
    // With ec, a missing folder gives an empty loop instead of an exception.
    for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
        if (!entry.is_regular_file(ec)) continue;
        const std::string stem = stemOf(entry.path());
        // Files are matched by file name, not by the name inside them. The empty test also keeps
        // an empty name from matching files that are not scenes.
        if (stem.empty() || lower(stem) != key) continue;
        std::ifstream in(entry.path(), std::ios::binary);
        if (!in) {
            log::error("scenes: Cannot read scene file " + entry.path().string());
            return std::nullopt;
        }
        std::ostringstream ss;
        ss << in.rdbuf();
        Source src;
        src.text = ss.str();
        src.path = entry.path().string();
        src.name = canonicalName(src.text, stem);
        return src;
    }
    return std::nullopt;
}

std::vector<std::string> Scenes::available() {
    std::vector<std::string> out;
    // Names from memory come first; a scene present in both places is listed for each.
    for (auto& [k, v] : state().sources) out.push_back(v.name);
    std::error_code ec;
    const std::string dir = folder();
    if (!dir.empty())
        for (auto& entry : std::filesystem::directory_iterator(dir, ec)) {
            const std::string stem = stemOf(entry.path());
            if (!stem.empty()) out.push_back(stem);
        }
    return out;
}

}  // namespace engine
