#pragma once
// Scene names are compared the way the engine's scene lookup matches them:
// without regard to ASCII case, so "pano360", as buttons and pictos request the
// panorama, and "Pano360", as its file names itself, are one scene.

#include <string_view>

namespace Kovra {

constexpr bool sameSceneName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace Kovra
