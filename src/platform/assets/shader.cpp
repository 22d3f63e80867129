/*
 * Keeps the shaders in one map by name, created on first use and shared by registration, lookup,
 * listing and clearing.
 */
#include "platform/assets/shader.h"

#include <map>

namespace engine {
namespace {

std::map<std::string, std::shared_ptr<const Shader>>& table() {
    static std::map<std::string, std::shared_ptr<const Shader>> t;
    return t;
}

}  // namespace

std::shared_ptr<const Shader> Shaders::registerShader(const std::string& name, int renderQueue) {
    auto& t = table();
    // The first registration wins: a later call with another renderQueue gets the old shader,
    // queue unchanged.
    if (auto it = t.find(name); it != t.end()) return it->second;
    auto s = std::make_shared<const Shader>(name, renderQueue);
    t.emplace(name, s);
    return s;
}

std::shared_ptr<const Shader> Shaders::find(const std::string& name) {
    auto& t = table();
    auto it = t.find(name);
    return it == t.end() ? nullptr : it->second;
}

std::vector<std::string> Shaders::names() {
    std::vector<std::string> out;
    for (auto& [n, s] : table()) out.push_back(n);
    return out;
}

// Shaders still held elsewhere through a shared_ptr outlive this.
void Shaders::clear() { table().clear(); }

}  // namespace engine
