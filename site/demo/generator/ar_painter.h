#pragma once
// The AR scene's pictures: the target "ar/cible1.png" (the printed panel the
// visitor points the camera at) and "ar/photo_cible1.png", a photograph of
// it as a tablet's camera would see it (turned, smaller, seen from below, on
// a cluttered background, noisy), which the AR tour feeds as the camera.
#include <filesystem>

namespace demo {
bool paintArTargets(const std::filesystem::path& out);
}
