#include "platform/render/renderer.h"

#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

namespace engine::render {

namespace {

const char* kFaceNames[6] = {"_FrontTex", "_LeftTex", "_BackTex", "_RightTex", "_UpTex", "_DownTex"};

const char* kMeshVertex = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
uniform mat4 uModel;
out vec2 vUv;
out vec3 vNormal;
void main() {
    vUv = aUv;
    vNormal = mat3(uModel) * aNormal;
    gl_Position = uMvp * vec4(aPos, 1.0);
}
)";

const char* kMeshFragment = R"(
in vec2 vUv;
in vec3 vNormal;
uniform sampler2D uTex1;
uniform sampler2D uTex2;
uniform float uBlend;
uniform vec4 uColor;
uniform float uLit;
uniform vec3 uLightDir;
out vec4 fragColor;
void main() {
    vec4 c = mix(texture(uTex1, vUv), texture(uTex2, vUv), clamp(uBlend, 0.0, 1.0)) * uColor;
    if (uLit > 0.5) {
        float n = length(vNormal) > 0.0 ? max(dot(normalize(vNormal), -uLightDir), 0.0) : 1.0;
        c.rgb *= 0.35 + 0.65 * n;
    }
    fragColor = c;
}
)";

Mat4 withoutTranslation(Mat4 m) {
    m.m[12] = m.m[13] = m.m[14] = 0;
    return m;
}

std::uint64_t contentKey(const Texture& t) {
    // Never 0 (0 means "no face" to the sky).
    return (t.id() << 20) ^ t.revision() ^ (1ull << 63);
}

struct ScissorRect {
    int x = 0, y = 0, w = 0, h = 0;
};

}  // namespace

struct Renderer::Impl {
    // ---- device textures, by texture id
    struct TexEntry {
        std::weak_ptr<Texture> asset;
        GLuint gl = 0;
        std::uint64_t revision = 0;
    };
    std::shared_ptr<std::unordered_map<std::uint64_t, TexEntry>> textures =
        std::make_shared<std::unordered_map<std::uint64_t, TexEntry>>();

    // ---- device meshes, by mesh address (checked against the weak pointer)
    struct MeshEntry {
        std::weak_ptr<Mesh> asset;
        GLuint vao = 0, vbo = 0, ibo = 0;
    };
    std::shared_ptr<std::unordered_map<const Mesh*, MeshEntry>> meshes =
        std::make_shared<std::unordered_map<const Mesh*, MeshEntry>>();

    ShaderProgram meshProgram;
    GLuint whiteTexture = 0;

    // ---- text layouts of the labels, rebuilt when what they show changes
    struct CachedText {
        std::string key;
        text::TextLayout layout;
        std::uint64_t frame = 0;
    };
    std::unordered_map<const Component*, CachedText> texts;
    std::uint64_t frameNo = 0;
    GLuint atlasTexture = 0;
    std::uint64_t atlasRevision = 0;

    // ---- per-canvas drawing state
    int stencilDepth = 0;
    bool stencilCleared = false;  // cleared on the first stencil mask of a frame
    std::vector<ScissorRect> scissors;
    Mat4 viewProj;
    bool overlay = true;
    int fbWidth = 0, fbHeight = 0;
    FrameStats* stats = nullptr;
    QuadBatch* batch = nullptr;

    ~Impl() { releaseAll(); }

    static void deleteTexture(std::unordered_map<std::uint64_t, TexEntry>& map, std::uint64_t id) {
        auto it = map.find(id);
        if (it == map.end()) return;
        glDeleteTextures(1, &it->second.gl);
        map.erase(it);
    }

    GLuint texture(const std::shared_ptr<Texture>& t) {
        if (!t || !t->alive()) return 0;
        auto& map = *textures;
        auto it = map.find(t->id());
        if (it != map.end() && it->second.revision == t->revision()) return it->second.gl;
        if (t->pixels().empty()) return it != map.end() ? it->second.gl : 0;
        if (it == map.end()) {
            TexEntry e;
            e.asset = t;
            glGenTextures(1, &e.gl);
            it = map.emplace(t->id(), e).first;
            // Free the device copy together with the asset's pixels.
            std::weak_ptr<std::unordered_map<std::uint64_t, TexEntry>> weakMap = textures;
            auto previous = t->onUnload;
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
        return it->second.gl;
    }

    MeshEntry* mesh(const std::shared_ptr<Mesh>& m) {
        if (!m || !m->alive() || m->positions.empty() || m->indices.empty()) return nullptr;
        auto& map = *meshes;
        auto it = map.find(m.get());
        if (it != map.end()) {
            if (it->second.asset.lock() == m) return &it->second;
            freeMesh(it->second);  // a new mesh at the address of a freed one
            map.erase(it);
        }
        MeshEntry e;
        e.asset = m;
        const size_t n = m->positions.size();
        std::vector<float> data;
        data.reserve(n * 8);
        for (size_t i = 0; i < n; ++i) {
            Vec3 p = m->positions[i];
            Vec3 nn = i < m->normals.size() ? m->normals[i] : Vec3{};
            Vec2 uv = i < m->uvs.size() ? m->uvs[i] : Vec2{};
            data.insert(data.end(), {p.x, p.y, p.z, nn.x, nn.y, nn.z, uv.x, uv.y});
        }
        glGenVertexArrays(1, &e.vao);
        glGenBuffers(1, &e.vbo);
        glGenBuffers(1, &e.ibo);
        glBindVertexArray(e.vao);
        glBindBuffer(GL_ARRAY_BUFFER, e.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(),
                     GL_STATIC_DRAW);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, e.ibo);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(m->indices.size() * 4),
                     m->indices.data(), GL_STATIC_DRAW);
        for (GLuint a = 0; a < 3; ++a) glEnableVertexAttribArray(a);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(12));
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindVertexArray(0);
        std::weak_ptr<std::unordered_map<const Mesh*, MeshEntry>> weakMap = meshes;
        auto previous = m->onUnload;
        const Mesh* key = m.get();
        m->onUnload = [weakMap, previous, key](Asset& a) {
            if (previous) previous(a);
            if (auto mm = weakMap.lock()) {
                auto f = mm->find(key);
                if (f != mm->end()) {
                    freeMesh(f->second);
                    mm->erase(f);
                }
            }
        };
        return &map.emplace(m.get(), e).first->second;
    }

    static void freeMesh(MeshEntry& e) {
        if (e.vao) glDeleteVertexArrays(1, &e.vao);
        if (e.vbo) glDeleteBuffers(1, &e.vbo);
        if (e.ibo) glDeleteBuffers(1, &e.ibo);
        e.vao = e.vbo = e.ibo = 0;
    }

    // Device copies of assets that no longer exist anywhere.
    void sweep() {
        for (auto it = textures->begin(); it != textures->end();) {
            if (it->second.asset.expired()) {
                glDeleteTextures(1, &it->second.gl);
                it = textures->erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = meshes->begin(); it != meshes->end();) {
            if (it->second.asset.expired()) {
                freeMesh(it->second);
                it = meshes->erase(it);
            } else {
                ++it;
            }
        }
        for (auto it = texts.begin(); it != texts.end();)
            it = it->second.frame + 2 < frameNo ? texts.erase(it) : std::next(it);
    }

    void releaseAll() {
        for (auto& [id, e] : *textures) glDeleteTextures(1, &e.gl);
        textures->clear();
        for (auto& [k, e] : *meshes) freeMesh(e);
        meshes->clear();
        if (atlasTexture) glDeleteTextures(1, &atlasTexture);
        atlasTexture = 0;
        atlasRevision = 0;
        texts.clear();
    }

    GLuint atlas(text::GlyphAtlas& a) {
        if (!atlasTexture) {
            glGenTextures(1, &atlasTexture);
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
            glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        }
        if (atlasRevision != a.revision()) {
            glBindTexture(GL_TEXTURE_2D, atlasTexture);
            glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
            glTexImage2D(GL_TEXTURE_2D, 0, GL_R8, a.size(), a.size(), 0, GL_RED, GL_UNSIGNED_BYTE,
                         a.pixels().data());
            atlasRevision = a.revision();
        }
        return atlasTexture;
    }
};

// ====================================================================== setup

Renderer::Renderer() : impl_(std::make_unique<Impl>()) {
    registerBuiltinShaders();
    registerRenderTypes();
    sky_ = std::make_unique<SkyRenderer>();
    batch_ = std::make_unique<QuadBatch>();
    impl_->meshProgram.build("mesh", kMeshVertex, kMeshFragment);
    impl_->whiteTexture = batch_->whiteTexture();
    impl_->batch = batch_.get();
    impl_->stats = &stats_;
}

Renderer::~Renderer() = default;

bool Renderer::valid() const { return sky_->valid() && batch_->valid() && impl_->meshProgram.valid(); }

text::FontLibrary& Renderer::fonts() { return text::FontLibrary::shared(); }

void Renderer::releaseAll() {
    impl_->releaseAll();
    sky_->releaseStorage();
}

// ====================================================================== sky

namespace {

void drawSky(SkyRenderer& sky, const Mat4& cameraView, const Mat4& proj, Material& m) {
    const std::string shader = m.shaderName();
    const bool twoSets = m.hasTexture("_FrontTex1") || m.hasTexture("_FrontTex2") || shader == kSkyBlendShader;
    for (int set = 0; set < (twoSets ? 2 : 1); ++set)
        for (int f = 0; f < 6; ++f) {
            std::string prop = kFaceNames[f];
            if (twoSets) prop += std::to_string(set + 1);
            Texture* t = m.getTexture(prop).get();
            if (!t) {
                sky.clearFace(set, f);
                continue;
            }
            const std::uint64_t key = contentKey(*t);
            if (sky.faceKey(set, f) == key) continue;
            if (t->pixels().empty()) continue;  // already uploaded pixels were dropped: keep them
            sky.setFace(set, f, t->width(), t->height(), t->pixels(), key);
        }
    const float blend = twoSets ? m.getFloat("_Blend") : 0.0f;
    Mat4 view = withoutTranslation(cameraView);
    sky.draw(view.m, proj.m, blend);
}

}  // namespace

// ====================================================================== UI

namespace {

struct UiContext {
    Renderer::Impl* impl;
    QuadBatch* batch;
    text::FontLibrary* fonts;
    bool overlay;
    int fbWidth, fbHeight;
    bool stencilShape = false;  // drawing a mask's picture into the stencil
    int viewportX = 0;          // left edge of the eye's viewport (stereo)
};

void colorOf(Color c, float alpha, float out[4]) {
    out[0] = c.r;
    out[1] = c.g;
    out[2] = c.b;
    out[3] = c.a * alpha;
}

// Points of the filled part of a unit rectangle, as a fan around fan[0].
std::vector<Vec2> fillPolygon(const Image& img) {
    const float amount = clamp01(img.fillAmount);
    std::vector<Vec2> poly;
    if (amount <= 0) return poly;
    const int origin = img.fillOrigin;
    if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
        const bool horizontal = img.fillMethod == FillMethod::Horizontal;
        const bool fromEnd = origin == 1;
        float a0 = fromEnd ? 1 - amount : 0, a1 = fromEnd ? 1 : amount;
        if (horizontal) poly = {{a0, 0}, {a1, 0}, {a1, 1}, {a0, 1}};
        else poly = {{0, a0}, {1, a0}, {1, a1}, {0, a1}};
        return poly;
    }
    // Radial fills: a centre, the angle the fill starts from and its full range
    // (degrees, counter-clockwise positive), all per origin as listed.
    Vec2 centre{0.5f, 0.5f};
    float start = 0, range = 360;
    const int o = ((origin % 4) + 4) % 4;
    if (img.fillMethod == FillMethod::Radial360) {
        const float starts[4] = {-90, 0, 90, 180};  // bottom, right, top, left
        start = starts[o];
    } else if (img.fillMethod == FillMethod::Radial180) {
        const Vec2 centres[4] = {{0.5f, 0}, {0, 0.5f}, {0.5f, 1}, {1, 0.5f}};  // bottom, left, top, right
        const float starts[4] = {180, 90, 0, -90};
        centre = centres[o];
        start = starts[o];
        range = 180;
    } else {
        const Vec2 centres[4] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};  // corners from bottom-left, clockwise
        const float starts[4] = {90, 0, -90, 180};
        centre = centres[o];
        start = starts[o];
        range = 90;
    }
    float dir = -1;  // clockwise
    if (!img.fillClockwise) {
        if (range < 360) start -= range;
        dir = 1;
    }
    const float sweep = range * amount;
    auto boundary = [&](float deg) {
        const float a = deg * kDeg2Rad;
        const Vec2 d{std::cos(a), std::sin(a)};
        float t = 1e9f;
        if (d.x > 1e-6f) t = std::min(t, (1 - centre.x) / d.x);
        if (d.x < -1e-6f) t = std::min(t, -centre.x / d.x);
        if (d.y > 1e-6f) t = std::min(t, (1 - centre.y) / d.y);
        if (d.y < -1e-6f) t = std::min(t, -centre.y / d.y);
        return Vec2{centre.x + d.x * t, centre.y + d.y * t};
    };
    // Angles along the sweep: its two ends and every rectangle corner between.
    std::vector<float> steps{0, sweep};
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (Vec2 c : corners) {
        Vec2 d = c - centre;
        if (d.length() < 1e-6f) continue;
        float deg = std::atan2(d.y, d.x) * kRad2Deg;
        float progress = (deg - start) * dir;
        progress = std::fmod(std::fmod(progress, 360.0f) + 360.0f, 360.0f);
        if (progress > 0 && progress < sweep) steps.push_back(progress);
    }
    std::sort(steps.begin(), steps.end());
    poly.push_back(centre);
    for (float s : steps) poly.push_back(boundary(start + dir * s));
    return poly;
}

void drawImage(UiContext& ctx, Image& img, const Mat4& model, float alpha, bool forMask = false) {
    RectTransform* rt = img.object().rectTransform();
    if (!rt) return;
    Rect r = img.drawRect();
    if (r.width == 0 || r.height == 0) return;
    float col[4];
    colorOf(img.color, forMask ? 1.0f : alpha, col);
    if (col[3] <= 0 && !forMask) return;
    GLuint tex = 0;
    float su0 = 0, sv0 = 0, su1 = 1, sv1 = 1;
    Sprite* sprite = img.sprite.get();
    Texture* t = sprite ? sprite->texture() : nullptr;
    if (t) {
        tex = ctx.impl->texture(sprite->textureShared());
        Rect sr = sprite->rect();
        if (t->width() > 0 && t->height() > 0) {
            su0 = sr.x / t->width();
            sv0 = sr.y / t->height();
            su1 = (sr.x + sr.width) / t->width();
            sv1 = (sr.y + sr.height) / t->height();
        }
    }
    bool crossFade = false;
    Material* mat = img.material.get();
    if (mat && mat->shaderName() == kMapSwitcherShader) {
        // The map picture: two periods cross-faded by the material.
        auto t1 = mat->getTexture("_MainTex");
        auto t2 = mat->getTexture("_Texture2");
        tex = t1 ? ctx.impl->texture(t1.shared()) : tex;
        GLuint tex2 = t2 ? ctx.impl->texture(t2.shared()) : tex;
        ctx.batch->setSecondTexture(tex2, mat->getFloat("_Blend"));
        crossFade = true;
        su0 = sv0 = 0;
        su1 = sv1 = 1;
    } else if (mat && mat->hasTexture("_MainTex") && !sprite) {
        auto t1 = mat->getTexture("_MainTex");
        if (t1) tex = ctx.impl->texture(t1.shared());
    }
    ctx.batch->setKind(forMask || ctx.stencilShape ? BatchKind::MaskShape
                       : crossFade ? BatchKind::CrossFade
                       : tex == 0  ? BatchKind::Solid
                                   : BatchKind::Textured);
    ctx.batch->setTexture(tex);

    auto world = [&](Vec2 unit) {
        Vec3 p{r.x + r.width * unit.x, r.y + r.height * unit.y, 0};
        return model.transformPoint(p);
    };
    auto vertex = [&](Vec2 unit) {
        Vec3 p = world(unit);
        return BatchVertex{p.x, p.y, p.z, su0 + (su1 - su0) * unit.x, sv0 + (sv1 - sv0) * unit.y,
                           col[0], col[1], col[2], col[3]};
    };
    if (img.type == ImageType::Filled && img.fillAmount < 1) {
        std::vector<Vec2> poly = fillPolygon(img);
        for (size_t i = 1; i + 1 < poly.size(); ++i) ctx.batch->triangle(vertex(poly[0]), vertex(poly[i]), vertex(poly[i + 1]));
        if (img.fillMethod == FillMethod::Horizontal || img.fillMethod == FillMethod::Vertical) {
            // The quad from fillPolygon is already a fan around its first point.
        }
    } else {
        ctx.batch->triangle(vertex({0, 0}), vertex({1, 0}), vertex({1, 1}));
        ctx.batch->triangle(vertex({0, 0}), vertex({1, 1}), vertex({0, 1}));
    }
    ctx.impl->stats->quads++;
}

text::HAlign hAlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Top: case TextAlignment::Center: case TextAlignment::Bottom:
            return text::HAlign::Center;
        case TextAlignment::TopRight: case TextAlignment::Right: case TextAlignment::BottomRight:
            return text::HAlign::Right;
        default:
            return text::HAlign::Left;
    }
}

text::VAlign vAlignOf(TextAlignment a) {
    switch (a) {
        case TextAlignment::Left: case TextAlignment::Center: case TextAlignment::Right:
            return text::VAlign::Middle;
        case TextAlignment::BottomLeft: case TextAlignment::Bottom: case TextAlignment::BottomRight:
            return text::VAlign::Bottom;
        default:
            return text::VAlign::Top;
    }
}

void drawLabel(UiContext& ctx, Graphic& g, const std::string& markup, float fontSize, TextAlignment align,
               bool wrap, bool rich, float lineSpacing, const Mat4& model, float alpha, Vec2* preferred) {
    RectTransform* rt = g.object().rectTransform();
    if (!rt || markup.empty() || !ctx.fonts->ready()) return;
    const Rect r = rt->rect();
    const Vec3 s = rt->lossyScale();
    float pixelScale = std::max(0.05f, std::abs(s.x));
    if (!ctx.overlay) {
        // In the world, glyphs are rasterised near the size they appear at:
        // the screen length of one layout unit at the label's centre, in steps
        // of half an octave so that turning the view does not re-rasterise.
        pixelScale = 2;
        const Vec2 c = r.center();
        const Vec3 a = ctx.impl->viewProj.transformPoint(model.transformPoint({c.x, c.y, 0}));
        const Vec3 b = ctx.impl->viewProj.transformPoint(model.transformPoint({c.x + 1, c.y, 0}));
        const float px = Vec2::distance({a.x * ctx.fbWidth / 2, a.y * ctx.fbHeight / 2},
                                        {b.x * ctx.fbWidth / 2, b.y * ctx.fbHeight / 2});
        if (std::isfinite(px) && px > 0 && std::abs(a.z) <= 1)
            pixelScale = std::clamp(std::exp2(std::round(std::log2(px) * 2) / 2), 0.25f, 4.0f);
    }
    auto& cache = ctx.impl->texts[&g];
    const Color c = g.color;
    std::string key = markup;
    key += '\x1f';
    key += std::to_string(fontSize) + ',' + std::to_string(r.width) + ',' + std::to_string(r.height) + ',' +
           std::to_string(static_cast<int>(align)) + ',' + std::to_string(wrap) + std::to_string(rich) + ',' +
           std::to_string(lineSpacing) + ',' + std::to_string(pixelScale) + ',' + std::to_string(c.r) + ',' +
           std::to_string(c.g) + ',' + std::to_string(c.b) + ',' + std::to_string(c.a);
    if (cache.key != key || cache.layout.atlasGeneration != ctx.fonts->atlas().generation()) {
        text::LayoutOptions o;
        o.width = r.width;
        o.height = r.height;
        o.hAlign = hAlignOf(align);
        o.vAlign = vAlignOf(align);
        o.wrap = wrap;
        o.lineSpacing = lineSpacing;
        o.pixelScale = pixelScale;
        cache.layout = ctx.fonts->layout(text::parseRichText(markup, c, fontSize, text::Style::Regular, rich), o);
        cache.key = std::move(key);
    }
    cache.frame = ctx.impl->frameNo;
    if (preferred) *preferred = {cache.layout.contentWidth, cache.layout.contentHeight};
    ctx.batch->setKind(BatchKind::Glyph);
    ctx.batch->setTexture(ctx.impl->atlas(ctx.fonts->atlas()));
    for (const text::PlacedGlyph& pg : cache.layout.glyphs) {
        float col[4];
        colorOf(pg.color, alpha, col);
        if (col[3] <= 0) continue;
        float corners[4][3];
        const Vec2 local[4] = {{r.x + pg.x, r.y + pg.y}, {r.x + pg.x + pg.w, r.y + pg.y},
                               {r.x + pg.x + pg.w, r.y + pg.y + pg.h}, {r.x + pg.x, r.y + pg.y + pg.h}};
        for (int i = 0; i < 4; ++i) {
            Vec3 w = model.transformPoint({local[i].x, local[i].y, 0});
            corners[i][0] = w.x;
            corners[i][1] = w.y;
            corners[i][2] = w.z;
        }
        ctx.batch->quad(corners, pg.u0, pg.v0, pg.u1, pg.v1, col);
    }
    ctx.impl->stats->labels++;
}

// The graphic of one object, drawn with its visible alpha.
void drawGraphicOf(UiContext& ctx, SceneObject& obj, bool forMask = false) {
    const Mat4 model = obj.transform().localToWorldMatrix();
    const float group = CanvasGroup::groupAlpha(obj);
    for (const auto& comp : obj.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        if (auto* img = dynamic_cast<Image*>(g)) {
            drawImage(ctx, *img, model, group, forMask);
        } else if (forMask) {
            continue;
        } else if (auto* rt = dynamic_cast<RichText*>(g)) {
            drawLabel(ctx, *rt, rt->text, rt->fontSize, rt->alignment, rt->enableWordWrapping, rt->richText, 1,
                      model, group, &rt->preferredSize);
        } else if (auto* tx = dynamic_cast<Text*>(g)) {
            drawLabel(ctx, *tx, tx->text, tx->fontSize, tx->alignment, tx->wrap, tx->supportRichText,
                      tx->lineSpacing, model, group, nullptr);
        }
    }
}

// Screen-pixel bounds of an object's rectangle (for rectangle masks).
ScissorRect screenBounds(UiContext& ctx, RectTransform& rt, const RectMask2D& m) {
    const Rect r = rt.rect();
    const Mat4 model = rt.localToWorldMatrix();
    const Vec2 local[4] = {{r.x + m.paddingLeft, r.y + m.paddingBottom},
                           {r.x + r.width - m.paddingRight, r.y + m.paddingBottom},
                           {r.x + r.width - m.paddingRight, r.y + r.height - m.paddingTop},
                           {r.x + m.paddingLeft, r.y + r.height - m.paddingTop}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 l : local) {
        Vec3 clip = ctx.impl->viewProj.transformPoint(model.transformPoint({l.x, l.y, 0}));
        const float sx = ctx.viewportX + (clip.x * 0.5f + 0.5f) * ctx.fbWidth;
        const float sy = (clip.y * 0.5f + 0.5f) * ctx.fbHeight;
        x0 = std::min(x0, sx);
        y0 = std::min(y0, sy);
        x1 = std::max(x1, sx);
        y1 = std::max(y1, sy);
    }
    ScissorRect s;
    s.x = static_cast<int>(std::floor(x0));
    s.y = static_cast<int>(std::floor(y0));
    s.w = std::max(0, static_cast<int>(std::ceil(x1)) - s.x);
    s.h = std::max(0, static_cast<int>(std::ceil(y1)) - s.y);
    return s;
}

void applyScissor(UiContext& ctx) {
    auto& st = ctx.impl->scissors;
    if (st.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    glEnable(GL_SCISSOR_TEST);
    glScissor(st.back().x, st.back().y, st.back().w, st.back().h);
}

void pushScissor(UiContext& ctx, ScissorRect s) {
    auto& st = ctx.impl->scissors;
    if (!st.empty()) {
        const ScissorRect& p = st.back();
        const int x0 = std::max(s.x, p.x), y0 = std::max(s.y, p.y);
        const int x1 = std::min(s.x + s.w, p.x + p.w), y1 = std::min(s.y + s.h, p.y + p.h);
        s = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    st.push_back(s);
    applyScissor(ctx);
}

// True when the object's picture is an untextured rectangle (or none) whose
// corners land on screen as an upright rectangle.
bool isPlainUprightRect(UiContext& ctx, SceneObject& obj) {
    for (const auto& comp : obj.components())
        if (auto* img = dynamic_cast<Image*>(comp.get()))
            if (img->sprite || img->material || img->type == ImageType::Filled) return false;
    Vec3 corners[4];
    obj.rectTransform()->worldCorners(corners);  // bl, tl, tr, br
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
        Vec3 c = ctx.impl->viewProj.transformPoint(corners[i]);
        p[i] = {(c.x * 0.5f + 0.5f) * ctx.fbWidth, (c.y * 0.5f + 0.5f) * ctx.fbHeight};
    }
    const float eps = 0.01f;
    return std::abs(p[0].x - p[1].x) < eps && std::abs(p[2].x - p[3].x) < eps &&
           std::abs(p[1].y - p[2].y) < eps && std::abs(p[0].y - p[3].y) < eps;
}

void drawTree(UiContext& ctx, SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    Mask* mask = obj.getComponent<Mask>();
    if (mask && !mask->isActiveAndEnabled()) mask = nullptr;
    RectMask2D* rect = obj.getComponent<RectMask2D>();
    if (rect && !rect->isActiveAndEnabled()) rect = nullptr;
    auto& impl = *ctx.impl;

    // A mask whose picture is a plain rectangle upright on screen clips with
    // the scissor, which costs nothing; others (a sprite with transparent
    // parts, a rotated panel) go through the stencil.
    if (mask && obj.rectTransform() && isPlainUprightRect(ctx, obj)) {
        if (mask->showMaskGraphic) drawGraphicOf(ctx, obj);
        rect = nullptr;
        ctx.batch->flush();
        static const RectMask2D noPadding;
        pushScissor(ctx, screenBounds(ctx, *obj.rectTransform(), noPadding));
        for (const auto& child : obj.children()) drawTree(ctx, *child);
        ctx.batch->flush();
        impl.scissors.pop_back();
        applyScissor(ctx);
        return;
    }
    if (mask) {
        if (!impl.stencilCleared) {
            ctx.batch->flush();
            glClear(GL_STENCIL_BUFFER_BIT);
            impl.stencilCleared = true;
        }
        // Children draw only where the mask's picture is: the picture writes
        // the next stencil level, children test for it, and the picture is
        // taken out again afterwards.
        ctx.batch->flush();
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, impl.stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        if (!mask->showMaskGraphic) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        ctx.stencilShape = true;
        drawGraphicOf(ctx, obj, !mask->showMaskGraphic);
        ctx.batch->flush();
        ctx.stencilShape = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ++impl.stencilDepth;
        glStencilFunc(GL_EQUAL, impl.stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        drawGraphicOf(ctx, obj);
    }
    if (rect && obj.rectTransform()) {
        ctx.batch->flush();
        pushScissor(ctx, screenBounds(ctx, *obj.rectTransform(), *rect));
    }
    for (const auto& child : obj.children()) drawTree(ctx, *child);
    if (rect && obj.rectTransform()) {
        ctx.batch->flush();
        impl.scissors.pop_back();
        applyScissor(ctx);
    }
    if (mask) {
        ctx.batch->flush();
        glStencilFunc(GL_EQUAL, impl.stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        drawGraphicOf(ctx, obj, true);
        ctx.batch->flush();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        --impl.stencilDepth;
        glStencilFunc(GL_EQUAL, impl.stencilDepth, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        if (impl.stencilDepth == 0) glDisable(GL_STENCIL_TEST);
    }
}

void drawCanvas(UiContext& ctx, Canvas& canvas, const Mat4& viewProj) {
    ctx.impl->viewProj = viewProj;
    ctx.batch->begin(viewProj.m);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // One blend function for colour and alpha: the frame's alpha is never
    // shown (screenshots are written opaque), and a separate alpha function
    // drops Mesa's software rasteriser onto a path that made a full UI cost
    // 40% of a frame instead of 5%.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    ctx.impl->stencilDepth = 0;
    ctx.impl->scissors.clear();
    drawTree(ctx, canvas.object());
    ctx.batch->end();
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDepthMask(GL_TRUE);
}

}  // namespace

// ====================================================================== meshes

namespace {

struct MeshDraw {
    MeshRenderer* renderer;
    std::size_t submesh;
    Material* material;
    int queue;
    float distance;
};

}  // namespace

// ====================================================================== frame

void Renderer::render(Engine& engine, int pixelWidth, int pixelHeight) {
    (void)engine;
    width_ = pixelWidth;
    height_ = pixelHeight;
    Impl& impl = *impl_;
    ++impl.frameNo;
    stats_ = {};
    batch_->resetStats();
    impl.fbWidth = pixelWidth;
    impl.fbHeight = pixelHeight;
    if (impl.frameNo % 30 == 0) impl.sweep();

    glViewport(0, 0, pixelWidth, pixelHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    Canvas::refreshAll();

    std::vector<Camera*> cameras;
    for (Camera* c : SceneObject::findObjectsOfType<Camera>(false))
        if (c->isActiveAndEnabled()) cameras.push_back(c);
    std::stable_sort(cameras.begin(), cameras.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });

    std::vector<Canvas*> canvases;
    for (Canvas* c : SceneObject::findObjectsOfType<Canvas>(false))
        if (c->isActiveAndEnabled() && c->isRootCanvas()) canvases.push_back(c);
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->effectiveSortOrder() < b->effectiveSortOrder(); });

    std::vector<MeshRenderer*> meshRenderers;
    for (MeshRenderer* m : SceneObject::findObjectsOfType<MeshRenderer>(false))
        if (m->isActiveAndEnabled() && m->visible && m->mesh) meshRenderers.push_back(m);

    UiContext ui{&impl, batch_.get(), &text::FontLibrary::shared(), true, pixelWidth, pixelHeight};

    if (cameras.empty()) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    impl.stencilCleared = false;
    bool first = true;
    for (Camera* cam : cameras) {
        // Only what this camera needs is cleared: a sky covers every pixel,
        // depth matters only under meshes (a full-screen clear is a real cost
        // on a software rasteriser).
        const bool hasSky = cam->skyMaterial.get() != nullptr;
        GLbitfield clear = 0;
        if (first && !hasSky) clear |= GL_COLOR_BUFFER_BIT;
        if (!meshRenderers.empty()) clear |= GL_DEPTH_BUFFER_BIT;
        const Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        if (clear) glClear(clear);
        first = false;
        // A headset camera draws the world twice, side by side, from two eyes
        // 64 mm apart; each eye sees half the width.
        const int eyes = cam->stereo ? 2 : 1;
        for (int e = 0; e < eyes; ++e) {
            const int vw = cam->stereo ? pixelWidth / 2 : pixelWidth;
            const int vx = e * vw;
            glViewport(vx, 0, vw, pixelHeight);
            ui.viewportX = vx;
            ui.fbWidth = impl.fbWidth = vw;
            Mat4 view = cam->viewMatrix();
            if (cam->stereo)
                view = Mat4::trs({e == 0 ? 0.032f : -0.032f, 0, 0}, Quat::identity(), Vec3::one()) * view;
            const Mat4 proj = cam->stereo ? Mat4::perspective(cam->fieldOfView, static_cast<float>(vw) / std::max(1, pixelHeight),
                                                              cam->nearClip, cam->farClip)
                                          : cam->projectionMatrix();
            if (Material* sky = cam->skyMaterial.get()) {
                drawSky(*sky_, view, proj, *sky);
                stats_.drawCalls++;
            }
            const Mat4 viewProj = proj * view;

            // Meshes, by render queue; transparent ones far to near.
            std::vector<MeshDraw> draws;
            const Vec3 eye = cam->transform().position();
            for (MeshRenderer* mr : meshRenderers) {
                Mesh* mesh = mr->mesh.get();
                const size_t subs = std::max<size_t>(1, mesh->submeshes.size());
                const float dist = Vec3::distance(mr->transform().position(), eye);
                for (size_t s = 0; s < subs; ++s) {
                    Material* m = mr->materialFor(s);
                    draws.push_back({mr, s, m, m ? m->renderQueue() : 2000, dist});
                }
            }
            std::stable_sort(draws.begin(), draws.end(), [](const MeshDraw& a, const MeshDraw& b) {
                if (a.queue != b.queue) return a.queue < b.queue;
                if (a.queue >= 3000) return a.distance > b.distance;
                return false;
            });
            if (!draws.empty() && impl.meshProgram.valid()) {
                ShaderProgram& p = impl.meshProgram;
                p.use();
                glUniform1i(p.uniform("uTex1"), 0);
                glUniform1i(p.uniform("uTex2"), 1);
                const Vec3 light = cam->transform().rotation() * Vec3(0.3f, -0.5f, 1).normalized();
                glUniform3f(p.uniform("uLightDir"), light.x, light.y, light.z);
                glEnable(GL_DEPTH_TEST);
                glDepthFunc(GL_LEQUAL);
                for (const MeshDraw& d : draws) {
                    Impl::MeshEntry* gpu = impl.mesh(d.renderer->mesh.shared());
                    if (!gpu) continue;
                    Mesh& mesh = *d.renderer->mesh.get();
                    const Mat4 model = d.renderer->transform().localToWorldMatrix();
                    const Mat4 mvp = viewProj * model;
                    p.use();
                    glUniformMatrix4fv(p.uniform("uMvp"), 1, GL_FALSE, mvp.m);
                    glUniformMatrix4fv(p.uniform("uModel"), 1, GL_FALSE, model.m);
                    Material* m = d.material;
                    const std::string shader = m ? m->shaderName() : std::string(kStandardShader);
                    Color color = m && m->hasColor("_Color") ? m->getColor("_Color") : Color::white();
                    GLuint t1 = impl.whiteTexture, t2 = impl.whiteTexture;
                    float blend = 0;
                    if (m) {
                        if (auto tex = m->getTexture("_MainTex")) t1 = impl.texture(tex.shared());
                        if (shader == kMapSwitcherShader) {
                            if (auto tex = m->getTexture("_Texture2")) t2 = impl.texture(tex.shared());
                            blend = m->getFloat("_Blend");
                        }
                    }
                    glUniform4f(p.uniform("uColor"), color.r, color.g, color.b, color.a);
                    glUniform1f(p.uniform("uBlend"), blend);
                    const bool lit = shader == kStandardShader || shader.empty() ||
                                     (shader.rfind("Unlit/", 0) != 0 && shader.rfind("UI/", 0) != 0);
                    glUniform1f(p.uniform("uLit"), lit ? 1.0f : 0.0f);
                    glActiveTexture(GL_TEXTURE0);
                    glBindTexture(GL_TEXTURE_2D, t1 ? t1 : impl.whiteTexture);
                    glActiveTexture(GL_TEXTURE1);
                    glBindTexture(GL_TEXTURE_2D, t2 ? t2 : impl.whiteTexture);
                    glActiveTexture(GL_TEXTURE0);
                    const bool transparent = d.queue >= 3000;
                    if (transparent) {
                        glEnable(GL_BLEND);
                        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
                        glDepthMask(GL_FALSE);
                    } else {
                        glDisable(GL_BLEND);
                        glDepthMask(GL_TRUE);
                    }
                    std::uint32_t start = 0, count = static_cast<std::uint32_t>(mesh.indices.size());
                    if (!mesh.submeshes.empty() && d.submesh < mesh.submeshes.size()) {
                        start = mesh.submeshes[d.submesh].indexStart;
                        count = mesh.submeshes[d.submesh].indexCount;
                    }
                    if (static_cast<size_t>(start) + count > mesh.indices.size()) continue;
                    glBindVertexArray(gpu->vao);
                    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(count), GL_UNSIGNED_INT,
                                   reinterpret_cast<void*>(static_cast<std::uintptr_t>(start) * 4));
                    glBindVertexArray(0);
                    stats_.drawCalls++;
                }
                glDisable(GL_DEPTH_TEST);
                glDisable(GL_BLEND);
                glDepthMask(GL_TRUE);
            }

            // World canvases seen through this camera (the hotspot layer), and
            // camera-mode canvases of this camera.
            ui.overlay = false;
            for (Canvas* c : canvases) {
                if (c->isScreenOverlay()) continue;
                Camera* through = c->renderMode == RenderMode::World ? (c->worldCamera ? c->worldCamera.get() : Camera::main())
                                                                     : c->worldCamera.get();
                if (through && through != cam) continue;
                if (!through && cam != cameras.front()) continue;
                drawCanvas(ui, *c, viewProj);
            }
        }
        glViewport(0, 0, pixelWidth, pixelHeight);
        ui.viewportX = 0;
        ui.fbWidth = impl.fbWidth = pixelWidth;
    }

    // Screen overlays on top, one canvas unit per pixel of the frame.
    const Mat4 screenProj = Mat4::orthographic(0, static_cast<float>(pixelWidth), 0,
                                               static_cast<float>(pixelHeight), -100000, 100000);
    ui.overlay = true;
    for (Canvas* c : canvases)
        if (c->isScreenOverlay()) drawCanvas(ui, *c, screenProj);

    stats_.drawCalls += batch_->drawCalls();
    stats_.textures = static_cast<int>(impl.textures->size());
    stats_.meshes = static_cast<int>(impl.meshes->size());
}

void Renderer::renderOffscreen(Engine& engine, RenderTarget& target) {
    target.bind();
    render(engine, target.width(), target.height());
}

std::vector<std::uint8_t> Renderer::readFrame() const { return readPixels(0, 0, width_, height_); }

bool Renderer::screenshot(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0) {
        log::error("screenshot " + path + ": nothing rendered yet");
        return false;
    }
    auto px = readFrame();
    return writePng(path, width_, height_, px);
}

}  // namespace engine::render
