#include "platform/engine/settings.h"

#include "platform/engine/log.h"

#include <cstdlib>
#include <fstream>

namespace engine {
namespace {

struct Store {
    std::map<std::string, std::string> file;
    std::map<std::string, std::string> commandLine;
};

Store& store() {
    static Store s;
    return s;
}

std::string trim(const std::string& s) {
    const auto b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    const auto e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

}  // namespace

bool Settings::loadFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        log::error("Cannot read settings file " + path);
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        const std::string t = trim(line);
        if (t.empty() || t[0] == '#') continue;
        const auto eq = t.find('=');
        if (eq == std::string::npos) {
            log::warning("Settings file " + path + ":" + std::to_string(number) +
                         ": expected key = value");
            continue;
        }
        store().file[trim(t.substr(0, eq))] = trim(t.substr(eq + 1));
    }
    return true;
}

void Settings::set(const std::string& key, const std::string& value) {
    store().commandLine[key] = value;
}

std::optional<std::string> Settings::get(const std::string& key, const char* envName) {
    auto& s = store();
    if (auto it = s.commandLine.find(key); it != s.commandLine.end()) return it->second;
    if (envName) {
        if (const char* v = std::getenv(envName)) return std::string(v);
    }
    if (auto it = s.file.find(key); it != s.file.end()) return it->second;
    return std::nullopt;
}

std::string Settings::getOr(const std::string& key, const std::string& fallback,
                            const char* envName) {
    auto v = get(key, envName);
    return v ? *v : fallback;
}

bool Settings::isSecret(const std::string& key) {
    for (const char* word : {"password", "secret", "token", "key"})
        if (key.find(word) != std::string::npos) return true;
    return false;
}

void Settings::clear() {
    store().file.clear();
    store().commandLine.clear();
}

std::string Settings::dataDir() {
    if (auto v = get("data_dir", "VESTIGE_DATA_DIR"); v && !v->empty()) return *v;
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg)
        return std::string(xdg) + "/vestige";
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home) + "/.local/share/vestige";
    return "vestige-data";
}

std::string Settings::contentDir() {
    return getOr("content_dir", "", "VESTIGE_CONTENT_DIR");
}

}  // namespace engine
