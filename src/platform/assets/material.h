#pragma once
// A material: a shader found by name among the app's shaders, named properties
// (floats, colours, vectors, textures) and a render queue. Loaded from .mat files
// (a small XML format, see docs/content-assets.md) or made in code.

#include "platform/assets/shader.h"
#include "platform/assets/texture.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/read_result.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>

namespace engine {

class Material : public Asset {
public:
    Material(std::string name, std::shared_ptr<const Shader> shader);

    // Finds the texture a .mat names: (reference text) -> texture or null.
    using TextureLookup = std::function<std::shared_ptr<Texture>(std::string_view ref)>;
    // Reads a .mat document. Null, and `error` filled with one line's worth of
    // reason, when it is malformed or names a shader nobody registered. Textures
    // that cannot be found leave their property unset and add to `warnings`.
    static std::shared_ptr<Material> parse(std::string name, std::string_view text,
                                           const TextureLookup& textures, std::string* error,
                                           std::vector<std::string>* warnings = nullptr);
    // The same, with the refusal an error of `read` and what was left out
    // warnings, each at its line.
    static std::shared_ptr<Material> parse(std::string name, std::string_view text,
                                           const TextureLookup& textures, ReadResult& read);

    // A new material with the same shader, properties and queue.
    std::shared_ptr<Material> clone(std::string name) const;

    const std::shared_ptr<const Shader>& shader() const { return shader_; }
    // Empty when the material has no shader.
    std::string shaderName() const { return shader_ ? shader_->name() : std::string(); }
    void setShader(std::shared_ptr<const Shader> shader);

    // The material's own queue, or its shader's when it sets none (-1).
    int renderQueue() const;
    void setRenderQueue(int queue);

    bool hasProperty(std::string_view name) const;
    bool hasFloat(std::string_view name) const { return floats_.count(std::string(name)) > 0; }
    bool hasColor(std::string_view name) const { return colors_.count(std::string(name)) > 0; }
    bool hasVector(std::string_view name) const { return vectors_.count(std::string(name)) > 0; }
    bool hasTexture(std::string_view name) const { return textures_.count(std::string(name)) > 0; }

    // Getters of a missing property give 0, white, zero and null.
    float getFloat(std::string_view name) const;
    Color getColor(std::string_view name) const;
    Vec4 getVector(std::string_view name) const;
    AssetRef<Texture> getTexture(std::string_view name) const;

    void setFloat(std::string_view name, float v);
    void setColor(std::string_view name, Color c);
    void setVector(std::string_view name, Vec4 v);
    // A null texture clears the slot but keeps the property.
    void setTexture(std::string_view name, AssetRef<Texture> texture);

    const std::map<std::string, float, std::less<>>& floats() const { return floats_; }
    const std::map<std::string, Color, std::less<>>& colors() const { return colors_; }
    const std::map<std::string, Vec4, std::less<>>& vectors() const { return vectors_; }
    const std::map<std::string, AssetRef<Texture>, std::less<>>& textures() const { return textures_; }

    // Grows with every change, so a renderer can tell when to re-bind.
    std::uint64_t revision() const { return revision_; }

protected:
    void releaseData() override;

private:
    std::shared_ptr<const Shader> shader_;
    int renderQueue_ = -1;
    std::map<std::string, float, std::less<>> floats_;
    std::map<std::string, Color, std::less<>> colors_;
    std::map<std::string, Vec4, std::less<>> vectors_;
    std::map<std::string, AssetRef<Texture>, std::less<>> textures_;
    std::uint64_t revision_ = 1;
};

}  // namespace engine
