/*
 * Paints the AR target, then photographs that same frame through one fixed view, and stores both
 * as PNGs, each only when its bytes differ from the file on disk.
 */
#include "ar_painter.h"

#include "platform/vision/synthetic.h"

#include <fstream>
#include <iostream>
#include <iterator>

namespace demo {

namespace {

bool writeIfChanged(const std::filesystem::path& target, const std::vector<std::uint8_t>& bytes) {
    // Empty bytes mean the encoding failed; returning here leaves an earlier picture untouched.
    if (bytes.empty()) {
        std::cerr << "cannot encode " << target << "\n";
        return false;
    }
    {
        // A missing file reads as empty, which cannot equal the non-empty bytes, so it gets
        // written. The block closes the reader before the same path is truncated.
        std::ifstream in(target, std::ios::binary);
        const std::vector<std::uint8_t> old((std::istreambuf_iterator<char>(in)),
                                            std::istreambuf_iterator<char>());
        if (old == bytes) return true;
    }
    std::filesystem::create_directories(target.parent_path());
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!f) std::cerr << "cannot write " << target << "\n";
    return bool(f);
}

}  // namespace

bool paintArTargets(const std::filesystem::path& out) {
    using namespace engine::vision;
    const Frame target = paintTarget(1, 600, 420);
    View view;
    view.rotation = 14;
    view.scale = 0.62;
    view.tilt = 0.18;
    view.offsetX = 30;
    view.offsetY = -10;
    view.noise = 6;
    view.backgroundSeed = 7;
    const Frame photo = photograph(&target, view);
    bool ok = writeIfChanged(out / "ar" / "cible1.png", encodePng(target));
    // The call stands before "&& ok" so the photograph is still written when the target failed.
    return writeIfChanged(out / "ar" / "photo_cible1.png", encodePng(photo)) && ok;
}

}  // namespace demo
