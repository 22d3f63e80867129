// Fuzz entry for the sprite settings reader. The first two bytes give the
// picture's size (1 to 256 texels a side), the rest is the settings file. The
// reader must give settings that fit the picture whatever the text, with at
// most one log line, never crash.

#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "read_result_check.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>

using namespace engine;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    log::setConsole(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const int width = data[0] + 1, height = data[1] + 1;
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    ReadResult read("fuzz.sprite");
    const SpriteSettings s = readSpriteSettings(text, width, height, read);
    fuzzing::checkReadResult(read, text);
    const Vec4 b = s.border;
    const bool fits = b.x >= 0 && b.y >= 0 && b.z >= 0 && b.w >= 0 &&
                      b.x + b.z <= static_cast<float>(width) && b.y + b.w <= static_cast<float>(height);
    if (!fits || !(s.pixelsPerUnit > 0) || !std::isfinite(s.pivot.x) || !std::isfinite(s.pivot.y))
        std::abort();
    return 0;
}
