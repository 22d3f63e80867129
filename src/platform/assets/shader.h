#pragma once
// Shaders are the app's and the renderer's own: they register each one by name at
// start-up, and materials (from .mat files or made in code) look them up here.
// A material never brings its own shader program.

#include <memory>
#include <string>
#include <vector>

namespace engine {

class Shader {
public:
    Shader(std::string name, int renderQueue) : name_(std::move(name)), renderQueue_(renderQueue) {}
    const std::string& name() const { return name_; }
    // The queue a material of this shader draws in unless it sets its own.
    int renderQueue() const { return renderQueue_; }

private:
    std::string name_;
    int renderQueue_;
};

class Shaders {
public:
    // Geometry queue, as for opaque objects.
    static constexpr int kDefaultQueue = 2000;

    // Registers (or returns the already registered) shader of that name.
    static std::shared_ptr<const Shader> registerShader(const std::string& name,
                                                        int renderQueue = kDefaultQueue);
    // Null when no shader of that name was registered.
    static std::shared_ptr<const Shader> find(const std::string& name);
    static std::vector<std::string> names();
    // Forgets every shader (tests).
    static void clear();
};

}  // namespace engine
