#pragma once
// Device copies of what the frame draws: textures and meshes by asset, and the
// glyph atlas of the text. A copy is made on first use, refreshed when a
// texture's revision changes, and freed when the asset is unloaded (its
// onUnload hook) or no longer exists anywhere (sweep()). A texture's
// main-memory pixels are dropped once uploaded, unless it keeps them
// (Texture::keepPixels): after releaseAll() such textures are gone for good.

#include "platform/render/gl.h"
#include "platform/render/quad_batch.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <unordered_map>
#include <unordered_set>

namespace engine {
class Mesh;
class Texture;
}  // namespace engine

namespace engine::text {
class GlyphAtlas;
}

namespace engine::render {

class GpuCache {
public:
    struct MeshBuffers {
        GLuint vao = 0, vbo = 0, ibo = 0;
    };

    GpuCache();
    ~GpuCache();
    GpuCache(const GpuCache&) = delete;
    GpuCache& operator=(const GpuCache&) = delete;

    // The device texture of an asset (0 when it has no pixels and never had).
    // Uploading drops the texture's main-memory pixels unless it keeps them.
    GLuint texture(const std::shared_ptr<Texture>& t);
    // The buffers of a mesh; null for an empty mesh.
    const MeshBuffers* mesh(const std::shared_ptr<Mesh>& m);
    // A texture the cache does not own (a video picture its library draws into):
    // handed back as it is, its name and revision going into the signature.
    GLuint external(GLuint texture, std::uint64_t revision);
    // The atlas as a one-channel texture, uploaded again when its pixels change.
    GLuint glyphAtlas(const text::GlyphAtlas& atlas);

    // Drops the main-memory pixels of up to `count` textures uploaded earlier
    // (and not changed since); the renderer calls it once per frame. True when
    // more are waiting. The pixels are freed on a thread of the cache's own:
    // handing a large picture back to the system takes milliseconds (on
    // Mesa's software rasteriser, while the next face uploads), which the
    // frame should not spend.
    bool dropUploadedPixels(std::size_t count);
    // Uploads textures queued for upload (Texture::queueUpload), up to about
    // `maxBytes` of pixels; true when more are waiting.
    bool uploadQueued(std::size_t maxBytes);

    // Frees copies of assets that no longer exist.
    void sweep();
    // Frees every copy.
    void releaseAll();

    // Every texture and atlas handed out goes into this signature (with its
    // revision: a device copy keeps its name when its pixels change).
    void setSignature(DrawSignature* signature) { signature_ = signature; }

    int textureCount() const;
    int meshCount() const;

private:
    struct TexEntry;
    struct MeshEntry;
    class Releaser;
    using TextureMap = std::unordered_map<std::uint64_t, TexEntry>;
    using MeshMap = std::unordered_map<const Mesh*, MeshEntry>;
    static void deleteTexture(TextureMap& map, std::uint64_t id);
    static void freeMesh(MeshBuffers& e);

    // Shared with the assets' unload hooks, which may outlive the cache.
    std::shared_ptr<TextureMap> textures_;
    std::shared_ptr<MeshMap> meshes_;
    // Meshes refused for broken indices, so each is reported once.
    std::unordered_map<const Mesh*, std::weak_ptr<Mesh>> refused_;
    GLuint atlasTexture_ = 0;
    std::uint64_t atlasRevision_ = 0;
    DrawSignature* signature_ = nullptr;
    std::unordered_set<std::uint64_t> warnedEmpty_;  // textures reported without pixels
    std::deque<std::weak_ptr<Texture>> toDrop_;      // uploaded, pixels still in main memory
    std::unique_ptr<Releaser> releaser_;             // frees dropped pixels off the frame
};

}  // namespace engine::render
