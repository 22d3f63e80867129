#include "platform/render/builtin_shaders.h"

#include "platform/assets/shader.h"

namespace engine::render {

void registerBuiltinShaders() {
    // Queues: background 1000, geometry 2000, transparent 3000.
    Shaders::registerShader(kSkyBlendShader, 1000);
    Shaders::registerShader(kSkyShader, 1000);
    Shaders::registerShader(kMapSwitcherShader, 2000);
    Shaders::registerShader(kUnlitTextureShader, 2000);
    Shaders::registerShader(kUnlitColorShader, 2000);
    Shaders::registerShader(kStandardShader, 2000);
    Shaders::registerShader(kUnlitTransparentShader, 3000);
    Shaders::registerShader(kUiDefaultShader, 3000);
}

}  // namespace engine::render
