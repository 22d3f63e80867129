#pragma once
// Pictures made up for recognition: a target with many corners and edges (the
// demo site's AR target, the tests' and benchmarks' targets), and a
// "photograph" of a picture: turned, scaled and seen at an angle, laid on a
// cluttered background, slightly blurred and noisy, as a camera would give
// it. Deterministic for a given seed.

#include "platform/vision/frame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace engine::vision {

// A target picture of width x height pixels drawn from `seed`.
Frame paintTarget(unsigned seed, int width, int height);

struct View {
    int width = 640, height = 480;    // the photograph
    double rotation = 0;              // degrees, anticlockwise on screen
    double scale = 1;                 // target pixels to photograph pixels
    double tilt = 0;                  // 0..0.5: the top edge shrinks by this part (seen from below)
    double offsetX = 0, offsetY = 0;  // of the target's centre from the photograph's, pixels
    double noise = 0;                 // standard deviation of the added noise, 0..255
    unsigned backgroundSeed = 1;
};

// The target as seen in `view`. With a null target: the background alone.
Frame photograph(const Frame* target, const View& view);

// PNG bytes of a frame (empty when it cannot be encoded).
std::vector<std::uint8_t> encodePng(const Frame& frame);

// A Motion-JPEG AVI video of the frames (all of the first one's size) at
// `fps`; false when it cannot be written.
bool writeVideo(const std::string& path, const std::vector<Frame>& frames, double fps);

}  // namespace engine::vision
