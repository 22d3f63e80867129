// How a material draws follows its shader: built-in shaders by their
// descriptors, others lit unless unlit by name.
#include "platform/render/builtin_shaders.h"

#include "platform/assets/material.h"
#include "platform/assets/shader.h"

#include <gtest/gtest.h>

namespace engine::render {
namespace {

// Runs a table of shader names through a freshly filled registry, building a material on each and
// comparing its traits and render queue with the row's values.
TEST(BuiltinShaders, MaterialsDrawByTheirShadersDescriptor) {
    Shaders::clear();
    registerBuiltinShaders();
    struct Case {
        const char* shader;
        bool lit, crossFade, blendSky;
        int queue;
    };
    // The last three names come from no built-in constant: Custom/Glow must be lit, the Unlit/ and
    // UI/ ones not, all at queue 2000.
    const Case cases[] = {
        {kStandardShader, true, false, false, 2000},
        {kUnlitTextureShader, false, false, false, 2000},
        {kUnlitTransparentShader, false, false, false, 3000},
        {kMapSwitcherShader, false, true, false, 2000},
        {kSkyBlendShader, true, false, true, 1000},
        {kUiDefaultShader, false, false, false, 3000},
        {"Custom/Glow", true, false, false, 2000},
        {"Unlit/Glow", false, false, false, 2000},
        {"UI/Outline", false, false, false, 2000},
    };
    for (const Case& c : cases) {
        // Built-in names are registered a second time here, yet must still show their own traits.
        Material m("m", Shaders::registerShader(c.shader));
        const ShaderTraits& t = materialShader(&m);
        EXPECT_EQ(t.lit, c.lit) << c.shader;
        EXPECT_EQ(t.crossFade, c.crossFade) << c.shader;
        EXPECT_EQ(t.blendSky, c.blendSky) << c.shader;
        EXPECT_EQ(m.renderQueue(), c.queue) << c.shader;
    }
    // A null material must draw as the standard shader.
    EXPECT_TRUE(materialShader(nullptr).lit);
    EXPECT_TRUE(materialShader(nullptr).name == kStandardShader);
    // The registry is static, so names added here would otherwise outlive the test.
    Shaders::clear();
}

}  // namespace
}  // namespace engine::render
