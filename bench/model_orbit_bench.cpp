// The 3D viewer turning round a large model: a 500,000-triangle textured,
// lit dome filling the middle of a 1920x1080 frame, the camera orbited by the
// orbit viewer (LookAtTarget) under a one-finger drag, drawn by the renderer
// (sorting by queue, the lit mesh program, the frame's signature). Against it,
// in the same run and frame by frame in turn, the same vertex and index
// buffers drawn by a minimal GL program of its own (one texture, no light)
// from the same camera. Reports both frame times and their ratio.
//
//   LP_NUM_THREADS=4 ./model_orbit_bench
#include "model/look_at_target.h"
#include "model/register_model_types.h"
#include "platform/assets/material.h"
#include "platform/assets/mesh.h"
#include "platform/engine/camera.h"
#include "platform/engine/input.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/headless/harness.h"
#include "platform/render/builtin_shaders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_target.h"
#include "platform/render/renderer.h"
#include "platform/render/shader.h"

#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "bench_window.h"

namespace {

using namespace engine;

constexpr int kW = 1920, kH = 1080;
constexpr int kGrid = 500;  // 500 x 500 quads: 500,000 triangles

// A dome of radius 2 over a 4 x 4 square, normals up and out, uvs tiling.
std::shared_ptr<Mesh> dome() {
    auto m = std::make_shared<Mesh>("dome");
    // A row of 500 quads needs 501 points, so the grid has 251,001 vertices. That is beyond 16-bit
    // indices, hence the 32-bit ones here and GL_UNSIGNED_INT in the bare draw.
    const int n = kGrid + 1;
    m->positions.reserve(static_cast<std::size_t>(n) * n);
    for (int j = 0; j < n; ++j)
        for (int i = 0; i < n; ++i) {
            const float x = -2 + 4.0f * i / kGrid, z = -2 + 4.0f * j / kGrid;
            const float r2 = x * x + z * z;
            // The 0.6 flattens the dome: its top is at sqrt(4) * 0.6 = 1.2. Outside the circle the
            // sheet lies flat at 0; without the test a corner, with r2 = 8, would take the root of
            // -4 and give NaN.
            const float y = r2 < 4 ? std::sqrt(4 - r2) * 0.6f : 0;
            m->positions.push_back({x, y, z});
            // The added 0.5 keeps the vector pointing upward on the flat part, where y is 0, and
            // at the rim. At the centre (0, 1.7, 0) normalises to straight up.
            const Vec3 normal = Vec3{x, y + 0.5f, z}.normalized();
            m->normals.push_back(normal);
            m->uvs.push_back({4.0f * i / kGrid, 4.0f * j / kGrid});
        }
    m->indices.reserve(static_cast<std::size_t>(kGrid) * kGrid * 6);
    for (int j = 0; j < kGrid; ++j)
        for (int i = 0; i < kGrid; ++i) {
            // a and b are neighbours along x, c and d the same two points one row further in z.
            // The first quad has a = 0, b = 1, c = 501, d = 502, giving triangles 0,501,1 and
            // 1,501,502, both counter-clockwise seen from above.
            const auto a = static_cast<std::uint32_t>(j * n + i), b = a + 1, c = a + n, d = c + 1;
            m->indices.insert(m->indices.end(), {a, c, b, b, c, d});
        }
    return m;
}

// Locations 0 and 2 must match the attributes BareDraw enables; location 1 stays unused.
constexpr const char* kBareVertex = R"(layout(location = 0) in vec3 aPos;
layout(location = 2) in vec2 aUv;
uniform mat4 uMvp;
out vec2 vUv;
void main() { vUv = aUv; gl_Position = uMvp * vec4(aPos, 1.0); })";
constexpr const char* kBareFragment = R"(in vec2 vUv;
uniform sampler2D uTex;
out vec4 fragColor;
void main() { fragColor = texture(uTex, vUv); })";
constexpr std::array<const char*, 2> kBareUniforms = {"uMvp", "uTex"};

// The same buffers, drawn the plainest way: one program, one texture.
class BareDraw {
public:
    // Needs a current GL context, and a mesh with one normal and one uv for each position, because
    // all three arrays are read with the same index.
    explicit BareDraw(const Mesh& mesh, const Texture& texture)
        : count_(static_cast<GLsizei>(mesh.indices.size())) {
        const render::ShaderDescriptor d{"bare textured", kBareVertex, kBareFragment, kBareUniforms};
        program_.build(d);
        std::vector<float> data;
        data.reserve(mesh.positions.size() * 8);
        for (std::size_t i = 0; i < mesh.positions.size(); ++i) {
            const Vec3 p = mesh.positions[i], n = mesh.normals[i];
            const Vec2 uv = mesh.uvs[i];
            // Eight floats a vertex, 32 bytes: position at byte 0, normal at 12, uv at 24. The
            // normal is uploaded but no attribute reads it; the stride and offsets below depend on
            // this layout.
            data.insert(data.end(), {p.x, p.y, p.z, n.x, n.y, n.z, uv.x, uv.y});
        }
        glGenVertexArrays(1, &vao_);
        glGenBuffers(1, &vbo_);
        glGenBuffers(1, &ibo_);
        glBindVertexArray(vao_);
        glBindBuffer(GL_ARRAY_BUFFER, vbo_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * 4), data.data(), GL_STATIC_DRAW);
        // The vertex array object records the index buffer binding, so this must happen while vao_
        // is bound. draw() then needs to bind vao_ alone.
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
        glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * 4),
                     mesh.indices.data(), GL_STATIC_DRAW);
        glEnableVertexAttribArray(0);
        glEnableVertexAttribArray(2);
        // Each pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment, so vbo_
        // must still be bound here.
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 32, nullptr);
        glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, 32, reinterpret_cast<void*>(24));
        glBindVertexArray(0);
        glGenTextures(1, &tex_);
        glBindTexture(GL_TEXTURE_2D, tex_);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture.width(), texture.height(), 0, GL_RGBA,
                     GL_UNSIGNED_BYTE, texture.pixels().data());
        // Only level 0 is uploaded. GL's default minifying filter expects mipmaps and would leave
        // the texture incomplete, so a filter without them has to be set.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_REPEAT);
    }
    // The GL context must still be current when this runs.
    ~BareDraw() {
        glDeleteTextures(1, &tex_);
        glDeleteBuffers(1, &ibo_);
        glDeleteBuffers(1, &vbo_);
        glDeleteVertexArrays(1, &vao_);
    }
    bool valid() const { return program_.valid(); }
    // Sets the depth state it needs on each call, because the renderer draws in the same context
    // between two calls, and leaves the depth test off. The mvp must come from the camera of the
    // frame being compared.
    void draw(render::RenderTarget& target, const Mat4& mvp) {
        target.bind();
        glClearColor(0.2f, 0.25f, 0.3f, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        glEnable(GL_DEPTH_TEST);
        glDepthFunc(GL_LEQUAL);
        program_.use();
        // GL_FALSE means no transposing: GL reads the sixteen floats column by column.
        glUniformMatrix4fv(glGetUniformLocation(program_.id(), "uMvp"), 1, GL_FALSE, mvp.m);
        glUniform1i(glGetUniformLocation(program_.id(), "uTex"), 0);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, tex_);
        glBindVertexArray(vao_);
        glDrawElements(GL_TRIANGLES, count_, GL_UNSIGNED_INT, nullptr);
        glBindVertexArray(0);
        glDisable(GL_DEPTH_TEST);
    }

private:
    render::ShaderProgram program_;
    GLuint vao_ = 0, vbo_ = 0, ibo_ = 0, tex_ = 0;
    GLsizei count_;
};

void orbit(benchmark::State& state) {
    // The last argument 0 keeps a value already set in the environment. This comes before the
    // window is asked for, since Mesa's software rasteriser reads the variable when it starts.
    setenv("LP_NUM_THREADS", "4", 0);
    desktop::Window* w = bench::benchWindow();
    if (!w) {
        state.SkipWithError("no GL context");
        return;
    }
    w->makeCurrent();
    render::registerBuiltinShaders();
    registerModelTypes();
    testing::Harness::Options o;
    o.width = kW;
    o.height = kH;
    o.captureLog = false;
    testing::Harness h(o);
    // The centre's offset of +1 cancels the model's -1, so the orbit turns about (0, 0, 6), a
    // point inside the dome's height range of -1 to 0.2.
    h.loadSceneText(R"(<scene name="Pano360">
  <object name="Cam"><Camera backgroundColor="0.2 0.25 0.3 1"/>
    <LookAtTarget target="#centre" isActive="true" rotateSensivity="0.3" distMin="2" distMax="20"/></object>
  <object name="Model"><Transform localPosition="0 -1 6"/><MeshRenderer/>
    <object name="Centre" id="centre"><Transform localPosition="0 1 0"/></object></object>
</scene>)");
    const auto mesh = dome();
    const auto texture = bench::gradient("stone", 512, 3);
    texture->keepPixels = true;  // the bare program uploads its own copy
    auto material = std::make_shared<Material>("stone", Shaders::find(render::kStandardShader));
    material->setTexture("_MainTex", AssetRef<Texture>(texture));
    // The dome's uvs run from 0 to 4, so the picture repeats four times each way; this matches the
    // GL_REPEAT of the bare program.
    texture->wrapMode = WrapMode::Repeat;
    auto* renderer = h.find("Model")->getComponent<MeshRenderer>();
    renderer->mesh = mesh;
    renderer->material = material;
    // One finger held down and moving right a little every frame.
    int frame = 0;
    // The first poll sends Began with no movement and later ones send Moved, with no Ended, so the
    // drag lasts for the whole run. The x position runs from 900 to 1099 and then starts again at
    // 900.
    h.engine().pollInput = [&] {
        Touch t;
        t.fingerId = 0;
        t.position = {900.0f + static_cast<float>(frame % 200), 540};
        t.deltaPosition = {frame == 0 ? 0.0f : 4.0f, 0};
        t.phase = frame == 0 ? TouchPhase::Began : TouchPhase::Moved;
        t.pressure = 1;
        h.engine().input().touches = {t};
        ++frame;
    };
    render::Renderer viewer;
    render::RenderTarget target(kW, kH);
    BareDraw bare(*mesh, *texture);
    if (!viewer.valid() || !bare.valid()) {
        state.SkipWithError("the programs do not build");
        return;
    }
    Camera* cam = h.find("Cam")->getComponent<Camera>();
    // The engine step, which moves the camera, is outside the timer. glFinish waits until the
    // drawing is done, so the time covers the rendering and not just the issuing of commands.
    auto viewerFrame = [&] {
        h.frames(1);
        const auto start = std::chrono::steady_clock::now();
        viewer.renderOffscreen(h.engine(), target);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    // Does not step the engine, so it sees the camera where the preceding viewerFrame left it.
    // Call it after viewerFrame, or the two would draw different views. The matrices are worked
    // out before the timer starts.
    auto bareFrame = [&] {
        const Mat4 model = renderer->transform().localToWorldMatrix();
        const Mat4 mvp = cam->projectionMatrix() * cam->viewMatrix() * model;
        const auto start = std::chrono::steady_clock::now();
        bare.draw(target, mvp);
        glFinish();
        return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    };
    for (int i = 0; i < 3; ++i) {  // uploads and the driver's first compiles
        viewerFrame();
        bareFrame();
    }
    // Read after the warm-up, so "turned" counts only movement during the measured frames.
    const Vec3 before = cam->transform().position();
    double viewerMs = 0, bareMs = 0;
    int n = 0;
    for (auto _ : state) {
        const double v = viewerFrame();
        viewerMs += v;
        bareMs += bareFrame();
        // The benchmark's own time is the viewer's alone, in seconds; the bare draw shows up only
        // in the counters.
        state.SetIterationTime(v / 1000);
        ++n;
    }
    state.counters["viewer_ms"] = viewerMs / n;
    state.counters["bare_ms"] = bareMs / n;
    state.counters["ratio"] = viewerMs / bareMs;
    // Straight-line distance between the first and last camera positions: 0 means the camera ended
    // within 0.5 of where it began.
    state.counters["turned"] = Vec3::distance(before, cam->transform().position()) > 0.5 ? 1 : 0;
    state.counters["triangles"] = static_cast<double>(mesh->indices.size() / 3);
}

// Manual time relies on the SetIterationTime call in each pass of the loop.
BENCHMARK(orbit)->Name("BM_ModelOrbit")->Iterations(40)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
