#include "platform/render/canvas_pass.h"

#include "platform/assets/material.h"
#include "platform/assets/sprite.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/render/graphic_drawers.h"
#include "platform/render/quad_batch.h"
#include "platform/render/renderer.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/image.h"
#include "platform/ui/mask.h"

#include <algorithm>
#include <cmath>

namespace engine::render {

CanvasPass::CanvasPass(GpuCache& gpu, QuadBatch& batch, FrameStats& stats)
    : gpu_(gpu), batch_(batch), stats_(stats) {}

void CanvasPass::beginFrame(std::uint64_t frame, int framebufferWidth, int framebufferHeight) {
    frame_ = frame;
    stencilCleared_ = false;
    setViewport(0, framebufferWidth, framebufferHeight);
}

void CanvasPass::setViewport(int x, int width, int height) {
    viewportX_ = x;
    fbWidth_ = width;
    fbHeight_ = height;
}

void CanvasPass::sweep() {
    for (auto it = labels_.entries.begin(); it != labels_.entries.end();)
        it = it->second.frame + 2 < frame_ ? labels_.entries.erase(it) : std::next(it);
}

ScissorRect CanvasPass::visibleBounds() const {
    ScissorRect v{viewportX_, 0, fbWidth_, fbHeight_};
    if (scissors_.empty()) return v;
    const ScissorRect& s = scissors_.back();
    const int x0 = std::max(v.x, s.x), y0 = std::max(v.y, s.y);
    const int x1 = std::min(v.x + v.w, s.x + s.w), y1 = std::min(v.y + v.h, s.y + s.h);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

void CanvasPass::draw(Canvas& canvas, const Mat4& viewProj, bool overlay, bool depthTested) {
    viewProj_ = viewProj;
    overlay_ = overlay;
    if (signature_) signature_->add(depthTested);
    batch_.begin(viewProj.m);
    if (depthTested) {
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
    } else {
        glDisable(GL_DEPTH_TEST);
    }
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    // One blend function for colour and alpha: the frame's alpha is never
    // shown (screenshots are written opaque), and a separate alpha function
    // drops Mesa's software rasteriser onto a path that made a full UI cost
    // 40% of a frame instead of 5%.
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    stencilDepth_ = 0;
    scissors_.clear();
    drawTree(canvas.object());
    batch_.end();
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_TEST);
    glDepthMask(GL_TRUE);
}

// The graphics of one object, drawn with the alpha of the canvas groups above.
void CanvasPass::drawGraphicsOf(SceneObject& obj, bool maskShape) {
    const Mat4 model = obj.transform().localToWorldMatrix();
    const float group = CanvasGroup::groupAlpha(obj);
    GraphicDraw draw(*this, model, group, maskShape, stencilShape_);
    for (const auto& comp : obj.components()) {
        auto* g = dynamic_cast<Graphic*>(comp.get());
        if (!g || !g->isActiveAndEnabled()) continue;
        const GraphicDrawers::Entry* drawer = GraphicDrawers::find(*g);
        if (!drawer || !drawer->draw || (maskShape && !drawer->shapesMasks)) continue;
        drawer->draw(*g, draw);
    }
}

// Screen-pixel bounds of an object's rectangle (for rectangle masks).
ScissorRect CanvasPass::screenBounds(RectTransform& rt, const RectMask2D& m) const {
    const Rect r = rt.rect();
    const Mat4 model = rt.localToWorldMatrix();
    const Vec2 local[4] = {{r.x + m.paddingLeft, r.y + m.paddingBottom},
                           {r.x + r.width - m.paddingRight, r.y + m.paddingBottom},
                           {r.x + r.width - m.paddingRight, r.y + r.height - m.paddingTop},
                           {r.x + m.paddingLeft, r.y + r.height - m.paddingTop}};
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (Vec2 l : local) {
        Vec3 clip = viewProj_.transformPoint(model.transformPoint({l.x, l.y, 0}));
        const float sx = viewportX_ + (clip.x * 0.5f + 0.5f) * fbWidth_;
        const float sy = (clip.y * 0.5f + 0.5f) * fbHeight_;
        x0 = std::min(x0, sx);
        y0 = std::min(y0, sy);
        x1 = std::max(x1, sx);
        y1 = std::max(y1, sy);
    }
    // Edges that land on a pixel boundary up to rounding stay on it: the matrix
    // round trip puts 250 at 250.00002, and a plain ceil would let the content
    // show one row of pixels past the mask.
    auto snap = [](float v) {
        const float r = std::round(v);
        return std::abs(v - r) < 1e-3f ? r : v;
    };
    ScissorRect s;
    s.x = static_cast<int>(std::floor(snap(x0)));
    s.y = static_cast<int>(std::floor(snap(y0)));
    s.w = std::max(0, static_cast<int>(std::ceil(snap(x1))) - s.x);
    s.h = std::max(0, static_cast<int>(std::ceil(snap(y1))) - s.y);
    return s;
}

void CanvasPass::applyScissor() {
    if (scissors_.empty()) {
        glDisable(GL_SCISSOR_TEST);
        return;
    }
    if (signature_) signature_->add(scissors_.back());
    glEnable(GL_SCISSOR_TEST);
    glScissor(scissors_.back().x, scissors_.back().y, scissors_.back().w, scissors_.back().h);
}

void CanvasPass::pushScissor(ScissorRect s) {
    if (!scissors_.empty()) {
        const ScissorRect& p = scissors_.back();
        const int x0 = std::max(s.x, p.x), y0 = std::max(s.y, p.y);
        const int x1 = std::min(s.x + s.w, p.x + p.w), y1 = std::min(s.y + s.h, p.y + p.h);
        s = {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
    }
    scissors_.push_back(s);
    applyScissor();
}

void CanvasPass::popScissor() {
    scissors_.pop_back();
    applyScissor();
}

// True when the object's picture is an untextured rectangle (or none) whose
// corners land on screen as an upright rectangle.
bool CanvasPass::isPlainUprightRect(SceneObject& obj) const {
    for (const auto& comp : obj.components())
        if (auto* img = dynamic_cast<Image*>(comp.get()))
            if (img->sprite || img->material || img->type == ImageType::Filled) return false;
    Vec3 corners[4];
    obj.rectTransform()->worldCorners(corners);  // bl, tl, tr, br
    Vec2 p[4];
    for (int i = 0; i < 4; ++i) {
        Vec3 c = viewProj_.transformPoint(corners[i]);
        p[i] = {(c.x * 0.5f + 0.5f) * fbWidth_, (c.y * 0.5f + 0.5f) * fbHeight_};
    }
    const float eps = 0.01f;
    return std::abs(p[0].x - p[1].x) < eps && std::abs(p[2].x - p[3].x) < eps &&
           std::abs(p[1].y - p[2].y) < eps && std::abs(p[0].y - p[3].y) < eps;
}

void CanvasPass::drawTree(SceneObject& obj) {
    if (!obj.activeInHierarchy()) return;
    Mask* mask = obj.getComponent<Mask>();
    if (mask && !mask->isActiveAndEnabled()) mask = nullptr;
    RectMask2D* rect = obj.getComponent<RectMask2D>();
    if (rect && !rect->isActiveAndEnabled()) rect = nullptr;

    // A mask whose picture is a plain rectangle upright on screen clips with
    // the scissor, which costs nothing; others go through the stencil.
    if (mask && obj.rectTransform() && isPlainUprightRect(obj)) {
        if (mask->showMaskGraphic) drawGraphicsOf(obj);
        batch_.flush();
        static const RectMask2D noPadding;
        pushScissor(screenBounds(*obj.rectTransform(), noPadding));
        for (const auto& child : obj.children()) drawTree(*child);
        batch_.flush();
        popScissor();
        return;
    }
    if (mask) {
        if (signature_) signature_->add(mask->showMaskGraphic);
        if (!stencilCleared_) {
            batch_.flush();
            if (drawing_) glClear(GL_STENCIL_BUFFER_BIT);
            stencilCleared_ = true;
        }
        // Children draw only where the mask's picture is: the picture writes
        // the next stencil level, children test for it, and the picture is
        // taken out again afterwards.
        batch_.flush();
        glEnable(GL_STENCIL_TEST);
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_INCR);
        if (!mask->showMaskGraphic) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        stencilShape_ = true;
        drawGraphicsOf(obj, !mask->showMaskGraphic);
        batch_.flush();
        stencilShape_ = false;
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        ++stencilDepth_;
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    } else {
        drawGraphicsOf(obj);
    }
    if (rect && obj.rectTransform()) {
        batch_.flush();
        pushScissor(screenBounds(*obj.rectTransform(), *rect));
    }
    for (const auto& child : obj.children()) drawTree(*child);
    if (rect && obj.rectTransform()) {
        batch_.flush();
        popScissor();
    }
    if (mask) {
        batch_.flush();
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_DECR);
        glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
        drawGraphicsOf(obj, true);
        batch_.flush();
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        --stencilDepth_;
        glStencilFunc(GL_EQUAL, stencilDepth_, 0xFF);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        if (stencilDepth_ == 0) glDisable(GL_STENCIL_TEST);
    }
}

}  // namespace engine::render
