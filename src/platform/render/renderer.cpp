#include "platform/render/renderer.h"

#include "platform/assets/material.h"
#include "platform/assets/texture.h"
#include "platform/engine/camera.h"
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/engine/window_brightness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/png_writer.h"
#include "platform/ui/canvas.h"

#include <algorithm>
#include <string>
#include <vector>

namespace engine::render {

namespace {

// Two 2048-texel faces uploaded ahead of use, and two uploaded pictures' pixels
// freed, per frame.
constexpr std::size_t kUploadBytesPerFrame = std::size_t(32) << 20;
constexpr std::size_t kPixelDropsPerFrame = 2;

const char* kFaceNames[6] = {"_FrontTex", "_LeftTex", "_BackTex", "_RightTex", "_UpTex", "_DownTex"};

Mat4 withoutTranslation(Mat4 m) {
    m.m[12] = m.m[13] = m.m[14] = 0;
    return m;
}

// The camera's sky material onto the cube: each slot's texture through its
// device copy (uploaded on first use), then the cube drawn behind everything.
// Every slot's texture, or its absence, goes into the frame's signature.
void drawSky(SkyRenderer& sky, GpuCache& gpu, DrawSignature& signature, const Mat4& cameraView,
             const Mat4& proj, Material& m, bool drawing) {
    const bool twoSets =
        materialShader(&m).blendSky || m.hasTexture("_FrontTex1") || m.hasTexture("_FrontTex2");
    SkyRenderer::Faces faces{};
    for (int set = 0; set < (twoSets ? 2 : 1); ++set)
        for (int f = 0; f < 6; ++f) {
            std::string prop = kFaceNames[f];
            if (twoSets) prop += std::to_string(set + 1);
            const AssetRef<Texture> t = m.getTexture(prop);
            signature.add(t ? t->id() : 0);
            faces[set][f] = t ? gpu.texture(t.shared()) : 0;
        }
    const float blend = twoSets ? m.getFloat("_Blend") : 0.0f;
    Mat4 view = withoutTranslation(cameraView);
    if (drawing) sky.draw(view.m, proj.m, blend, faces);
}

}  // namespace

// ====================================================================== setup

Renderer::Renderer() {
    registerBuiltinShaders();
    registerRenderTypes();
    sky_ = std::make_unique<SkyRenderer>();
    batch_ = std::make_unique<QuadBatch>();
    meshes_ = std::make_unique<MeshPass>(gpu_, batch_->whiteTexture(), stats_);
    canvases_ = std::make_unique<CanvasPass>(gpu_, *batch_, stats_);
    batch_->setSignature(&signature_);
    gpu_.setSignature(&signature_);
    meshes_->setSignature(&signature_);
    canvases_->setSignature(&signature_);
}

Renderer::~Renderer() {
    canvases_.reset();
    meshes_.reset();
    gpu_.releaseAll();
}

bool Renderer::valid() const { return sky_->valid() && batch_->valid() && meshes_->valid(); }

text::FontLibrary& Renderer::fonts() { return text::FontLibrary::shared(); }

void Renderer::releaseAll() {
    gpu_.releaseAll();
    canvases_->releaseAll();
}

// ====================================================================== frame

void Renderer::setDrawing(bool drawing) {
    batch_->setDrawing(drawing);
    meshes_->setDrawing(drawing);
    canvases_->setDrawing(drawing);
}

void Renderer::render(Engine& engine, int pixelWidth, int pixelHeight) {
    width_ = pixelWidth;
    height_ = pixelHeight;
    ++frameNo_;
    previousSignature_ = signature_.value;
    stats_ = {};
    batch_->resetStats();
    if (frameNo_ % 30 == 0) {
        gpu_.sweep();
        canvases_->sweep();
    }
    deviceUpkeep();
    runFrame(engine, pixelWidth, pixelHeight, true);
}

void Renderer::deviceUpkeep() {
    // Pictures decoded in the background go to the device as they come, a
    // couple of large faces per frame, rather than all in the frame that first
    // shows them, and uploaded pixels leave main memory; the loop comes back
    // for the rest, drawn or not.
    if (gpu_.uploadQueued(kUploadBytesPerFrame)) wake::requestFrame();
    if (gpu_.dropUploadedPixels(kPixelDropsPerFrame)) wake::requestFrame();
}

std::uint64_t Renderer::pendingSignature(Engine& engine, int pixelWidth, int pixelHeight) {
    // A loop that finds nothing changed draws nothing: the uploads ahead of
    // use and the freeing of uploaded pixels still happen (neither changes
    // what a frame draws).
    deviceUpkeep();
    const FrameStats stats = stats_;
    const DrawSignature drawn = signature_;
    setDrawing(false);
    runFrame(engine, pixelWidth, pixelHeight, false);
    setDrawing(true);
    const std::uint64_t pending = signature_.value;
    signature_ = drawn;
    stats_ = stats;
    return pending;
}

void Renderer::runFrame(Engine& engine, int pixelWidth, int pixelHeight, bool drawing) {
    signature_ = {};
    signature_.add(pixelWidth);
    signature_.add(pixelHeight);
    canvases_->beginFrame(frameNo_, pixelWidth, pixelHeight);

    glViewport(0, 0, pixelWidth, pixelHeight);
    glDisable(GL_SCISSOR_TEST);
    glClearStencil(0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);

    // What is drawn comes from the engine's lists of active cameras,
    // canvases and meshes, in hierarchy order (the order among equals).
    // Every root canvas is laid out first, so that what is drawn is settled.
    for (Canvas* c : engine.activeComponents<Canvas>().snapshot())
        if (c->isRootCanvas()) c->refresh();
    std::vector<Canvas*> canvases = engine.activeComponents<Canvas>().snapshot();
    std::erase_if(canvases, [](Canvas* c) { return !c->isRootCanvas(); });
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](Canvas* a, Canvas* b) { return a->effectiveSortOrder() < b->effectiveSortOrder(); });

    std::vector<Camera*> cameras = engine.activeComponents<Camera>().snapshot();
    std::stable_sort(cameras.begin(), cameras.end(),
                     [](Camera* a, Camera* b) { return a->depth < b->depth; });
    Camera* mainCamera = engine.mainCamera();

    meshes_->collect(engine);

    signature_.add(cameras.size());
    if (cameras.empty() && drawing) {
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    bool first = true;
    for (Camera* cam : cameras) {
        // Only what this camera needs is cleared: a sky covers every pixel,
        // depth matters only under meshes (a full-screen clear is a real cost
        // on a software rasteriser).
        const bool hasSky = cam->skyMaterial.get() != nullptr;
        GLbitfield clear = 0;
        if (first && !hasSky) clear |= GL_COLOR_BUFFER_BIT;
        if (!meshes_->empty()) clear |= GL_DEPTH_BUFFER_BIT;
        const Color bg = cam->backgroundColor;
        glClearColor(bg.r, bg.g, bg.b, 1);
        if (clear && drawing) glClear(clear);
        signature_.add(clear);
        signature_.add(bg);
        first = false;
        // A headset camera draws the world once per eye, side by side; each
        // eye sees its share of the width.
        const int eyes = cam->eyeCount();
        for (int e = 0; e < eyes; ++e) {
            const int vw = pixelWidth / eyes;
            const int vx = e * vw;
            glViewport(vx, 0, vw, pixelHeight);
            canvases_->setViewport(vx, vw, pixelHeight);
            const Mat4 view = cam->eyeViewMatrix(e);
            const Mat4 proj =
                cam->stereo ? cam->eyeProjectionMatrix(static_cast<float>(vw) / std::max(1, pixelHeight))
                            : cam->projectionMatrix();
            signature_.add(vx);
            if (Material* sky = cam->skyMaterial.get()) {
                drawSky(*sky_, gpu_, signature_, view, proj, *sky, drawing);
                signature_.add(view.m);
                signature_.add(proj.m);
                signature_.add(sky->revision());
                stats_.drawCalls++;
            }
            meshes_->draw(*cam, view, proj);

            // World canvases seen through this camera (the hotspot layer), and
            // camera-mode canvases of this camera. A camera-mode canvas is a
            // plane at its distance in front of the camera (the site map): a
            // model that stands nearer hides it. The hotspot layer stays on
            // top of everything, so that a model's labels and the pictos can
            // always be seen and tapped.
            const Mat4 viewProj = proj * view;
            for (Canvas* c : canvases) {
                if (c->isScreenOverlay()) continue;
                const bool world = c->renderMode == RenderMode::World;
                Camera* through =
                    world ? (c->worldCamera ? c->worldCamera.get() : mainCamera) : c->worldCamera.get();
                if (through && through != cam) continue;
                if (!through && cam != cameras.front()) continue;
                canvases_->draw(*c, viewProj, false, !world && !meshes_->empty());
            }
        }
        glViewport(0, 0, pixelWidth, pixelHeight);
        canvases_->setViewport(0, pixelWidth, pixelHeight);
    }

    // Screen overlays on top, one canvas unit per pixel of the frame. A
    // head-mounted display shows them in each eye: they are laid out over
    // one eye's image and drawn into each half.
    const int screenEyes = Camera::screenEyes();
    const int eyeWidth = pixelWidth / screenEyes;
    const Mat4 screenProj = Mat4::orthographic(0, static_cast<float>(eyeWidth), 0,
                                               static_cast<float>(pixelHeight), -100000, 100000);
    signature_.add(screenEyes);
    for (int e = 0; e < screenEyes; ++e) {
        if (screenEyes > 1) {
            glViewport(e * eyeWidth, 0, eyeWidth, pixelHeight);
            canvases_->setViewport(e * eyeWidth, eyeWidth, pixelHeight);
        }
        for (Canvas* c : canvases)
            if (c->isScreenOverlay()) canvases_->draw(*c, screenProj, true);
    }
    if (screenEyes > 1) {
        glViewport(0, 0, pixelWidth, pixelHeight);
        canvases_->setViewport(0, pixelWidth, pixelHeight);
    }

    // The window's own brightness: a black veil over the whole frame, last.
    const float brightness = window::brightness();
    signature_.add(brightness);
    if (brightness < 1) drawDim(screenProj, pixelWidth, pixelHeight, 1 - brightness);

    stats_.drawCalls += batch_->drawCalls();
    stats_.textures = gpu_.textureCount();
    stats_.meshes = gpu_.meshCount();
}

void Renderer::drawDim(const Mat4& screenProj, int pixelWidth, int pixelHeight, float alpha) {
    const float w = static_cast<float>(pixelWidth), h = static_cast<float>(pixelHeight);
    const float corners[4][3] = {{0, 0, 0}, {w, 0, 0}, {w, h, 0}, {0, h, 0}};
    const float black[4] = {0, 0, 0, alpha};
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_STENCIL_TEST);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    batch_->begin(screenProj.m);
    batch_->setKind(BatchKind::Solid);
    batch_->setTexture(0);
    batch_->quad(corners, 0, 0, 1, 1, black);
    batch_->end();
    glDisable(GL_BLEND);
}

void Renderer::renderOffscreen(Engine& engine, RenderTarget& target) {
    target.bind();
    render(engine, target.width(), target.height());
}

std::vector<std::uint8_t> Renderer::readFrame() const { return readPixels(0, 0, width_, height_); }

bool Renderer::screenshot(const std::string& path) const {
    if (width_ <= 0 || height_ <= 0) {
        log::error("render: screenshot " + path + ": nothing rendered yet");
        return false;
    }
    auto px = readFrame();
    return writePng(path, width_, height_, px);
}

}  // namespace engine::render
