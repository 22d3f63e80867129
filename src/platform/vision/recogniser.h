#pragma once
// Finds known pictures (targets) in a camera frame by their features: ORB
// keypoints of the target and of the frame, the frame's features matched
// against every target's at once (locality-sensitive hashing over all of
// them, two nearest neighbours) with Lowe's ratio test, per target a RANSAC
// homography of its matches, and a check that enough matches
// agree with it and that it maps the target to a plausible quadrilateral
// (convex, not folded, not vanishingly small or absurdly stretched). The
// targets' features are computed once, when they are added.
//
// A Recogniser is not changed by detect(), so one may serve a worker thread
// while the main thread reads its target list; detect() runs on one thread at
// a time (the worker's).

#include "platform/engine/math.h"
#include "platform/vision/frame.h"

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace engine::vision {

struct Detection {
    int target = -1;  // index in the recogniser's target list
    // Target pixel (x, y, 1) to frame pixel, row-major, both top-left origin.
    std::array<double, 9> homography{};
    // The target's corners in the frame, in pixels from the top left: top
    // left, top right, bottom right, bottom left.
    std::array<Vec2, 4> corners{};
    int inliers = 0;
};

struct RecogniserOptions {
    int frameFeatures = 1000;  // keypoints looked for in a frame
    int targetFeatures = 800;  // keypoints kept per target
    float ratio = 0.75f;       // best match must be this much closer than the second
    int minInliers = 20;       // matches that must agree with the homography
    int maxTargetSide = 640;   // larger targets are scaled down first
};

class Recogniser {
public:
    explicit Recogniser(RecogniserOptions options = {});
    ~Recogniser();
    Recogniser(const Recogniser&) = delete;
    Recogniser& operator=(const Recogniser&) = delete;

    // Adds a target from an encoded picture (PNG, JPEG, ... as OpenCV reads
    // them). False, with `error` saying why, when it cannot be decoded or has
    // too few features to be found again; the target is not added then.
    bool addTarget(const std::string& name, std::span<const std::uint8_t> encoded, std::string& error);
    bool addTarget(const std::string& name, const Frame& picture, std::string& error);

    std::size_t targetCount() const;
    const std::string& targetName(int index) const;
    // The size in pixels of target `index` as added (before any scaling).
    Vec2 targetSize(int index) const;

    // Every target found in the frame, the best supported first.
    std::vector<Detection> detect(const Frame& frame) const;

    // OpenCV's own threads for one detection (0: its default).
    static void setThreads(int threads);
    // The seed of the matching index's hash functions (std::srand, before the
    // index is built).
    static constexpr unsigned kIndexSeed = 0x5eed;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace engine::vision
