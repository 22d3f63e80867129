/*
 * Holds the device copies of textures, meshes and the glyph atlas, making each on first request
 * and handing back the same one afterwards. A texture or the atlas is uploaded again when its
 * revision differs from the one stored; uploaded textures then queue up to have their main-memory
 * pixels handed to a worker thread for freeing. Device objects go when the asset unloads, when a
 * sweep finds it gone, or when everything is released. All of these make GL calls, the destructor
 * included, so the context must be current.
 */
#include "platform/render/gpu_cache.h"

#include "platform/assets/mesh.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/render/text.h"

#include <condition_variable>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace engine::render {

// Frees the pixel buffers it is handed, one after another, on its own thread;
// the last ones when the cache goes.
class GpuCache::Releaser {
public:
    Releaser() : thread_([this](const std::stop_token& stop) { run(stop); }) {}
    ~Releaser() {
        {
            // The stop is requested under the mutex so that it cannot fall between the worker's
            // check of its wait condition and its going to sleep. The wake-up would then be lost
            // and the join of thread_ would hang.
            std::lock_guard lock(mutex_);
            thread_.request_stop();
        }
        woken_.notify_all();
    }
    Releaser(const Releaser&) = delete;
    Releaser& operator=(const Releaser&) = delete;

    void release(std::vector<std::uint8_t> pixels) {
        if (pixels.empty()) return;
        {
            std::lock_guard lock(mutex_);
            queue_.push_back(std::move(pixels));
        }
        woken_.notify_one();
    }

private:
    void run(const std::stop_token& stop) {
        std::unique_lock lock(mutex_);
        for (;;) {
            woken_.wait(lock, [&] { return stop.stop_requested() || !queue_.empty(); });
            // The queue is checked rather than the stop request, so buffers still waiting at
            // shutdown are worked off before the thread ends.
            if (queue_.empty()) return;  // stopping, nothing left
            std::vector<std::uint8_t> pixels = std::move(queue_.front());
            queue_.pop_front();
            lock.unlock();
            pixels = {};  // the free itself, outside the lock
            lock.lock();
        }
    }

    std::mutex mutex_;
    std::condition_variable woken_;
    std::deque<std::vector<std::uint8_t>> queue_;
    std::jthread thread_;  // last: started once the rest is built, joined first
};

// The weak reference lets sweep() notice a texture that is gone without keeping it alive. The
// revision is that of the pixels last uploaded.
struct GpuCache::TexEntry {
    std::weak_ptr<Texture> asset;
    GLuint gl = 0;
    std::uint64_t revision = 0;
};

// Meshes are keyed by address, so the weak reference also serves to tell whether the entry still
// belongs to the mesh now at that address.
struct GpuCache::MeshEntry {
    std::weak_ptr<Mesh> asset;
    MeshBuffers buffers;
};

// The maps are shared so that the unload hooks left on assets can hold weak references to them: an
// asset that outlives the cache finds no map and does nothing.
GpuCache::GpuCache() : textures_(std::make_shared<TextureMap>()), meshes_(std::make_shared<MeshMap>()) {}

GpuCache::~GpuCache() { releaseAll(); }

// Works on the map alone, because the unload hook calls it without a pointer to the cache. An id
// that is not in the map is ignored.
void GpuCache::deleteTexture(TextureMap& map, std::uint64_t id) {
    auto it = map.find(id);
    if (it == map.end()) return;
    glDeleteTextures(1, &it->second.gl);
    map.erase(it);
}

void GpuCache::freeMesh(MeshBuffers& e) {
    if (e.vao) glDeleteVertexArrays(1, &e.vao);
    if (e.vbo) glDeleteBuffers(1, &e.vbo);
    if (e.ibo) glDeleteBuffers(1, &e.ibo);
    // Zeroed names make a second call on the same buffers do nothing.
    e.vao = e.vbo = e.ibo = 0;
}

// Passes through a texture the cache neither stores nor frees. The revision goes into the
// signature as well, so new content under an unchanged texture name still counts as a change.
GLuint GpuCache::external(GLuint texture, std::uint64_t revision) {
    if (signature_) {
        signature_->add(texture);
        signature_->add(revision);
    }
    return texture;
}

GLuint GpuCache::texture(const std::shared_ptr<Texture>& t) {
    if (!t || !t->alive()) return 0;
    // Recorded before the lookup, so a texture already on the device counts towards the signature
    // just like one uploaded now.
    if (signature_) {
        signature_->add(t->id());
        signature_->add(t->revision());
    }
    auto& map = *textures_;
    auto it = map.find(t->id());
    if (it != map.end() && it->second.revision == t->revision()) return it->second.gl;
    if (t->pixels().empty()) {
        // The revision moved on but there are no pixels to send, so the older device copy keeps
        // being drawn.
        if (it != map.end()) return it->second.gl;
        // Its pixels went to another renderer's device and left main memory.
        if (t->width() > 0 && t->height() > 0 && warnedEmpty_.insert(t->id()).second)
            log::warning("render: texture " + t->name() +
                         " has no pixels left to upload (another renderer holds them); it draws nothing");
        return 0;
    }
    if (it == map.end()) {
        TexEntry e;
        e.asset = t;
        glGenTextures(1, &e.gl);
        it = map.emplace(t->id(), e).first;
        // Free the device copy together with the asset's pixels.
        std::weak_ptr<TextureMap> weakMap = textures_;
        // The earlier hook is kept and run first, since another cache may have hung its own on the
        // same texture. If this cache adds a second one after releaseAll(), the later of the two
        // finds no entry and does nothing.
        auto previous = t->onUnload;
        // The hook captures the id, not the shared pointer, which would make the texture keep
        // itself alive.
        const std::uint64_t id = t->id();
        t->onUnload = [weakMap, previous, id](Asset& a) {
            if (previous) previous(a);
            if (auto m = weakMap.lock()) deleteTexture(*m, id);
        };
    }
    glBindTexture(GL_TEXTURE_2D, it->second.gl);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, t->width(), t->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                 t->pixels().data());
    // Only trilinear textures get mipmaps. The others need a minifying filter without mipmaps,
    // because GL's default expects them and would treat the texture as incomplete. Filter and wrap
    // modes are read only here, so a change to them reaches the device with the next upload.
    const bool mip = t->filterMode == FilterMode::Trilinear;
    if (mip) glGenerateMipmap(GL_TEXTURE_2D);
    const GLint mag = t->filterMode == FilterMode::Point ? GL_NEAREST : GL_LINEAR;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, mip ? GL_LINEAR_MIPMAP_LINEAR : mag);
    const GLint wrap = t->wrapMode == WrapMode::Repeat   ? GL_REPEAT
                       : t->wrapMode == WrapMode::Mirror ? GL_MIRRORED_REPEAT
                                                         : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    it->second.revision = t->revision();
    // The device copy is the one that counts now: the main-memory pixels go
    // (a frame or two later: freeing a large picture costs a few milliseconds,
    // which the frame that first shows it should not pay), unless a rule reads
    // them back.
    if (!t->keepPixels) toDrop_.push_back(t);
    return it->second.gl;
}

// Hands over the pixels of at most count textures and returns whether more are queued. Skipped
// entries do not use up the count: with count 2 and a queue of one dead texture, A, B and C, the
// dead one is passed over, A and B are released, and C makes the result true.
bool GpuCache::dropUploadedPixels(std::size_t count) {
    std::size_t n = 0;
    while (!toDrop_.empty() && n < count) {
        auto t = toDrop_.front().lock();
        toDrop_.pop_front();
        // keepPixels is tested again because it may have been set since the upload queued this
        // texture.
        if (!t || !t->alive() || t->keepPixels) continue;
        // Pixels changed since the upload stay for the next one.
        auto it = textures_->find(t->id());
        if (it != textures_->end() && it->second.revision == t->revision()) {
            // The worker thread starts with the first buffer to free, so a cache that never drops
            // pixels has none.
            if (!releaser_) releaser_ = std::make_unique<Releaser>();
            releaser_->release(t->takePixels());
            ++n;
        }
    }
    return !toDrop_.empty();
}

bool GpuCache::uploadQueued(std::size_t maxBytes) {
    DrawSignature* signature = signature_;
    // texture() adds to the signature whenever one is set, so it is taken away for these calls and
    // put back afterwards.
    signature_ = nullptr;  // ahead of use: not part of what a frame draws
    for (const auto& t : Texture::takeQueuedUploads(maxBytes)) texture(t);
    signature_ = signature;
    return Texture::uploadsQueued();
}

// Returns the buffers of a mesh, building them on first use, or null when there is nothing to draw
// or its indices were refused. A live mesh already in the map is returned without looking at its
// arrays again.
const GpuCache::MeshBuffers* GpuCache::mesh(const std::shared_ptr<Mesh>& m) {
    if (!m || !m->alive() || m->positions.empty() || m->indices.empty()) return nullptr;
    auto& map = *meshes_;
    auto it = map.find(m.get());
    if (it != map.end()) {
        if (it->second.asset.lock() == m) return &it->second.buffers;
        freeMesh(it->second.buffers);  // a new mesh at the address of a freed one
        map.erase(it);
    }
    // A mesh made in code is checked as the readers check theirs: an index past
    // the vertices would make the device read outside the buffer.
    if (auto r = refused_.find(m.get()); r != refused_.end()) {
        if (r->second.lock() == m) return nullptr;
        refused_.erase(r);  // a new mesh at the address of a refused one
    }
    if (std::string problem = m->indexProblem(); !problem.empty()) {
        // Remembering the refusal keeps the index check and the error message to once per mesh
        // object instead of once per draw.
        refused_[m.get()] = m;
        log::error("render: mesh " + m->name() + " is not drawn: " + problem);
        return nullptr;
    }
    MeshEntry e;
    e.asset = m;
    const size_t n = m->positions.size();
    std::vector<float> data;
    data.reserve(n * 8);
    for (size_t i = 0; i < n; ++i) {
        Vec3 p = m->positions[i];
        // Normals and uvs may be shorter than the positions; the gaps are filled with default
        // values so each vertex keeps its eight floats.
        Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3{};
        Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2{};
        data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
    }
    MeshBuffers& b = e.buffers;
    glGenVertexArrays(1, &b.vao);
    glGenBuffers(1, &b.vbo);
    glGenBuffers(1, &b.ibo);
    glBindVertexArray(b.vao);
    glBindBuffer(GL_ARRAY_BUFFER, b.vbo);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                 GL_STATIC_DRAW);
    // The index buffer binding is stored in the vertex array object, so this must come while b.vao
    // is bound.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, b.ibo);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * 4), m->indices.data(),
                 GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
    // A vertex is 8 floats of 4 bytes, hence the stride of 32. Normals start after 3 floats at
    // byte 12, uvs after 6 floats at byte 24.
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
    glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
    glBindVertexArray(0);
    std::weak_ptr<MeshMap> weakMap = meshes_;
    auto previous = m->onUnload;
    // Used only as a lookup key and not dereferenced, so the hook does not keep the mesh alive.
    const Mesh* key = m.get();
    m->onUnload = [weakMap, previous, key](Asset& a) {
        if (previous) previous(a);
        if (auto mm = weakMap.lock()) {
            auto f = mm->find(key);
            if (f != mm->end()) {
                freeMesh(f->second.buffers);
                mm->erase(f);
            }
        }
    };
    // The pointer leads into the map's own entry, so it is good only until the mesh is unloaded,
    // swept or released.
    return &map.emplace(m.get(), e).first->second.buffers;
}

GLuint GpuCache::glyphAtlas(const text::GlyphAtlas& a) {
    if (signature_) signature_->add(a.revision());
    if (!atlasTexture_) {
        glGenTextures(1, &atlasTexture_);
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    // A changed revision sends the whole atlas again, not just the new glyphs.
    if (atlasRevision_ != a.revision()) {
        glBindTexture(GL_TEXTURE_2D, atlasTexture_);
        // Atlas pixels are one byte each and rows are packed. With GL's default alignment of 4, a
        // row of 30 bytes would be read as 32 and each following row would shift.
        glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.size(), a.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                     a.pixels().data());
        atlasRevision_ = a.revision();
    }
    return atlasTexture_;
}

// Catches entries whose asset has been destroyed but which no unload hook removed. The iterator
// comes from erase() because the erased one is no longer valid.
void GpuCache::sweep() {
    for (auto it = textures_->begin(); it != textures_->end();) {
        if (it->second.asset.expired()) {
            glDeleteTextures(1, &it->second.gl);
            it = textures_->erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = meshes_->begin(); it != meshes_->end();) {
        if (it->second.asset.expired()) {
            freeMesh(it->second.buffers);
            it = meshes_->erase(it);
        } else {
            ++it;
        }
    }
}

int GpuCache::textureCount() const { return static_cast<int>(textures_->size()); }
int GpuCache::meshCount() const { return static_cast<int>(meshes_->size()); }

// Unload hooks stay on the assets and find nothing to delete later. A texture whose pixels have
// already left main memory cannot be uploaded again from here, and texture() then returns 0 for
// it.
void GpuCache::releaseAll() {
    for (auto& [id, e] : *textures_) glDeleteTextures(1, &e.gl);
    textures_->clear();
    for (auto& [k, e] : *meshes_) freeMesh(e.buffers);
    meshes_->clear();
    if (atlasTexture_) glDeleteTextures(1, &atlasTexture_);
    atlasTexture_ = 0;
    atlasRevision_ = 0;
    toDrop_.clear();  // without a device copy, the pixels stay
}

}  // namespace engine::render
