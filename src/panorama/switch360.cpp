#include "panorama/switch360.h"

#include "core/data360_manager.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/value.h"

namespace Kovra {

engine::Ref<Switch360> Switch360::instance;

namespace {

// The camera whose sky is the panorama: the hub's, or the scene's main camera
// when no hub runs (a scene tried on its own).
engine::Camera* panoramaCamera() {
    if (Data360Manager* hub = Data360Manager::instance.get())
        if (engine::Camera* cam = hub->mainCam.get()) return cam;
    return engine::Camera::main();
}

// The "_"-separated parts of a name.
std::vector<std::string_view> parts(std::string_view name) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (;;) {
        const std::size_t at = name.find('_', start);
        out.push_back(name.substr(start, at == std::string_view::npos ? std::string_view::npos : at - start));
        if (at == std::string_view::npos) break;
        start = at + 1;
    }
    return out;
}

}  // namespace

std::string Switch360::faceProperty(int face, int set) {
    if (face < 1 || face > 6) return {};
    return std::string(kFacePrefixes[std::size_t(face - 1)]) + std::to_string(set);
}

void Switch360::onCreate() {
    if (!instance) instance = this;
}

void Switch360::onFirstFrame() {
    if (engine::Camera* cam = panoramaCamera()) m_blend = cam->skyMaterial;
    if (engine::Material* m = m_blend.get()) m->setFloat(kBlendProperty, 0);
}

void Switch360::onDestroy() {
    if (instance.get() == this) instance = nullptr;
}

void Switch360::UpdateBlend(float blendValue) {
    // The same value again changes nothing on screen: the material keeps its
    // revision, so a resting dial that repeats it costs no redraw.
    if (engine::Material* m = m_blend.get())
        if (!m->hasProperty(kBlendProperty) || m->getFloat(kBlendProperty) != blendValue)
            m->setFloat(kBlendProperty, blendValue);
}

void Switch360::updatePano(int epoque) {
    pair_ = epoque;
    for (const auto& texture : cubemaps) {
        const engine::Texture* t = texture.get();
        if (!t) continue;  // unloaded with its archive
        const int p = periodOf(t->name());
        if (p != epoque && p != epoque + 1) continue;
        setFace(faceOf(t->name()), p - epoque + 1, m_blend.get(), texture);
    }
    // A period still decoding borrows the faces of the other one of the pair:
    // the dial turned towards it shows what is there, not a black sky.
    for (int set = 1; set <= 2; ++set) {
        const int missing = epoque + set - 1;
        const int other = set == 1 ? epoque + 1 : epoque;
        if (!loadingPeriods.count(missing) || loadingPeriods.count(other)) continue;
        for (const auto& texture : cubemaps) {
            const engine::Texture* t = texture.get();
            if (t && periodOf(t->name()) == other && isFaceName(t->name()))
                setFace(faceOf(t->name()), set, m_blend.get(), texture);
        }
    }
}

void Switch360::setFace(int face, int epoque, engine::Material* m,
                        const engine::AssetRef<engine::Texture>& t) {
    const std::string property = faceProperty(face, epoque);
    if (property.empty() || !m) return;
    m->setTexture(property, t);
}

void Switch360::setDefaultSkybox() {
    if (engine::Camera* cam = panoramaCamera()) cam->skyMaterial = nullptr;
}

void Switch360::resetPanoSkybox() {
    if (engine::Camera* cam = panoramaCamera()) cam->skyMaterial = m_blend;
}

int Switch360::periodOf(std::string_view textureName) {
    const auto p = parts(textureName);
    if (p.size() < 2) return -1;
    const std::string_view part = p[p.size() - 2];
    if (part.empty()) return -1;
    const char c = part.back();
    return (c >= '0' && c <= '9') ? c - '0' : -1;
}

int Switch360::faceOf(std::string_view textureName) {
    const auto p = parts(textureName);
    std::optional<int> face;
    if (p.size() >= 2) face = engine::parseInt(p.back());
    if (!face) {
        engine::log::info("the texture name is not well formated");
        return -1;
    }
    return *face;
}

bool Switch360::isFaceName(std::string_view textureName) {
    const auto p = parts(textureName);
    if (p.size() < 2 || periodOf(textureName) < 0) return false;
    const auto face = engine::parseInt(p.back());
    return face && *face >= 1 && *face <= 6;
}

void Switch360::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<Switch360>("Switch360", "Behaviour")
        .field("cubemaps", &Switch360::cubemaps)
        .op("UpdateBlend", &Switch360::UpdateBlend)
        .op("updatePano", &Switch360::updatePano)
        .op("setDefaultSkybox", &Switch360::setDefaultSkybox)
        .op("resetPanoSkybox", &Switch360::resetPanoSkybox);
}

}  // namespace Kovra
