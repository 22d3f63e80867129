/*
 * Keeps reference pictures as ORB features and looks for them in frames. Both addTarget()
 * overloads end in the Frame one, which appends a Target and rebuilds the matcher from the
 * descriptors of the whole list, so a position in `targets` is also the matcher's image index.
 * detect() relies on that to sort matches by target, then fits and checks a homography for each
 * target with enough of them. Adding replaces state that detect() reads without a lock, so the two
 * must not overlap.
 */
#include "platform/vision/recogniser.h"

#include <opencv2/calib3d.hpp>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace engine::vision {

namespace {

struct Target {
    std::string name;
    Vec2 size;       // as added
    // A 1600x1200 picture with a limit of 640 gets 2.5: a keypoint stored at (100, 40) lies at
    // (250, 100) in the picture as added.
    double scale{};  // target pixels per feature-picture pixel
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
};

// The first Mat borrows the frame's pixels and is only read, so the frame must hold width * height
// * 4 bytes; callers check empty() first. The returned Mat owns its own pixels.
cv::Mat grayOf(const Frame& f) {
    cv::Mat rgba(f.height, f.width, CV_8UC4, const_cast<std::uint8_t*>(f.rgba.data()));
    cv::Mat gray;
    cv::cvtColor(rgba, gray, cv::COLOR_RGBA2GRAY);
    return gray;
}

// Turn from edge a-b to edge b-c. (0,0), (100,0), (100,50) gives 100 * 50 - 0 * 0 = 5000, a
// clockwise turn on screen.
double cross(const cv::Point2f& a, const cv::Point2f& b, const cv::Point2f& c) {
    return double(b.x - a.x) * (c.y - b.y) - double(b.y - a.y) * (c.x - b.x);
}

// The target's outline in the frame must look like a picture seen by a camera:
// a convex quadrilateral, turning the same way as the target (not mirrored),
// of a size that can be seen and with sides of comparable lengths.
bool plausible(const std::vector<cv::Point2f>& q, const cv::Size& frame) {
    double sign = 0;
    for (int i = 0; i < 4; ++i) {
        const double c = cross(q[i], q[(i + 1) % 4], q[(i + 2) % 4]);
        // Zero means corners in line or coinciding. Refusing it here also lets `sign == 0` below
        // mean "not set yet".
        if (!std::isfinite(c) || c == 0) return false;
        if (sign == 0) sign = c;
        if ((c > 0) != (sign > 0)) return false;
    }
    if (sign < 0) return false;  // y grows downwards: the target's corners turn clockwise, c > 0
    double minSide = 1e30, maxSide = 0;
    for (int i = 0; i < 4; ++i) {
        const double s = cv::norm(q[(i + 1) % 4] - q[i]);
        minSide = std::min(minSide, s);
        maxSide = std::max(maxSide, s);
    }
    if (minSide < 12 || maxSide > 8.0 * minSide) return false;
    const double area = std::fabs(cv::contourArea(q));
    const double frameArea = double(frame.width) * frame.height;
    // For a 640x480 frame the least area is 614.4 square pixels. The upper bound exceeds the frame
    // because a close target may reach far beyond its edges.
    return area >= 0.002 * frameArea && area <= 16.0 * frameArea;
}

}  // namespace

struct Recogniser::Impl {
    RecogniserOptions options;
    std::vector<Target> targets;
    cv::Ptr<cv::ORB> frameOrb;
    cv::Ptr<cv::ORB> targetOrb;
    // One locality-sensitive hashing index over every target's descriptors:
    // a frame's features are matched against all targets at once, and the
    // ratio test compares a match with the next best of any target.
    cv::Ptr<cv::DescriptorMatcher> matcher;
};

Recogniser::Recogniser(RecogniserOptions options) : impl_(std::make_unique<Impl>()) {
    impl_->options = options;
    impl_->frameOrb = cv::ORB::create(options.frameFeatures);
    impl_->targetOrb = cv::ORB::create(options.targetFeatures);
}

// Defined here, where Impl is complete, because unique_ptr needs the full type to delete it.
Recogniser::~Recogniser() = default;

bool Recogniser::addTarget(const std::string& name, std::span<const std::uint8_t> encoded,
                           std::string& error) {
    if (encoded.empty()) return error = "the file is empty", false;
    cv::Mat gray;
    try {
        const cv::Mat bytes(1, int(encoded.size()), CV_8UC1, const_cast<std::uint8_t*>(encoded.data()));
        gray = cv::imdecode(bytes, cv::IMREAD_GRAYSCALE);
    } catch (const cv::Exception& e) {
        return error = std::string("it cannot be decoded: ") + e.what(), false;
    }
    if (gray.empty()) return error = "it is no picture that can be decoded", false;
    // The grey value is written to all three colour channels, which grayOf() turns back into the
    // same grey, so both overloads share one path.
    Frame f;
    f.width = gray.cols;
    f.height = gray.rows;
    f.rgba.resize(std::size_t(f.width) * f.height * 4);
    for (int y = 0; y < gray.rows; ++y)
        for (int x = 0; x < gray.cols; ++x) {
            std::uint8_t* p = &f.rgba[(std::size_t(y) * f.width + x) * 4];
            p[0] = p[1] = p[2] = gray.at<std::uint8_t>(y, x);
            p[3] = 255;
        }
    return addTarget(name, f, error);
}

bool Recogniser::addTarget(const std::string& name, const Frame& picture, std::string& error) {
    if (picture.empty()) return error = "it is an empty picture", false;
    Target t;
    t.name = name;
    t.size = Vec2{float(picture.width), float(picture.height)};
    cv::Mat gray = grayOf(picture);
    const int side = std::max(gray.cols, gray.rows);
    t.scale = 1;
    if (side > impl_->options.maxTargetSide) {
        t.scale = double(side) / impl_->options.maxTargetSide;
        cv::resize(gray, gray, cv::Size(), 1 / t.scale, 1 / t.scale, cv::INTER_AREA);
    }
    impl_->targetOrb->detectAndCompute(gray, cv::noArray(), t.keypoints, t.descriptors);
    // By default 40 keypoints are needed. The check comes before push_back(), so a refused picture
    // leaves the target list and the matcher as they were.
    if (int(t.keypoints.size()) < impl_->options.minInliers * 2)
        return error =
                   "it has too few features to be recognised (" + std::to_string(t.keypoints.size()) + ")",
               false;
    impl_->targets.push_back(std::move(t));
    std::vector<cv::Mat> all;
    // List order must be kept: the matcher numbers these Mats from 0, and detect() uses that
    // number as the target index. Copying a Mat shares its data.
    for (const Target& each : impl_->targets) all.push_back(each.descriptors);
    // The index draws its hash functions with rand(): the same targets give
    // the same index, so a recognition can be repeated.
    std::srand(kIndexSeed);
    impl_->matcher = cv::makePtr<cv::FlannBasedMatcher>(cv::makePtr<cv::flann::LshIndexParams>(14, 12, 0),
                                                        cv::makePtr<cv::flann::SearchParams>(8));
    impl_->matcher->add(all);
    impl_->matcher->train();
    return true;
}

std::size_t Recogniser::targetCount() const { return impl_->targets.size(); }
// at() throws for an index out of range, a negative one included, since the cast makes it huge.
// The reference may dangle after the next addTarget(), which can move the list.
const std::string& Recogniser::targetName(int index) const {
    return impl_->targets.at(std::size_t(index)).name;
}
Vec2 Recogniser::targetSize(int index) const { return impl_->targets.at(std::size_t(index)).size; }

std::vector<Detection> Recogniser::detect(const Frame& frame) const {
    std::vector<Detection> found;
    // The matcher is null until a first target has been added.
    if (frame.empty() || impl_->targets.empty()) return found;
    const cv::Mat gray = grayOf(frame);
    std::vector<cv::KeyPoint> keypoints;
    cv::Mat descriptors;
    impl_->frameOrb->detectAndCompute(gray, cv::noArray(), keypoints, descriptors);
    // Each frame keypoint yields at most one match below, so with fewer than minInliers no target
    // could pass.
    if (int(keypoints.size()) < impl_->options.minInliers) return found;

    std::vector<std::vector<cv::DMatch>> knn;
    impl_->matcher->knnMatch(descriptors, knn, 2);
    // The matches that pass the ratio test, by target.
    std::vector<std::vector<cv::Point2f>> fromOf(impl_->targets.size()), toOf(impl_->targets.size());
    for (const auto& m : knn) {
        // With a ratio of 0.75, distances 30 and 50 pass (30 < 37.5) while 40 and 50 fail. The
        // hashing index can return fewer than two neighbours, and then there is nothing to compare
        // with.
        if (m.size() < 2 || !(m[0].distance < impl_->options.ratio * m[1].distance)) continue;
        const std::size_t ti = std::size_t(m[0].imgIdx);
        if (ti >= impl_->targets.size()) continue;
        const Target& t = impl_->targets[ti];
        // Back to pixels of the picture as added, so the homography and targetSize() use the same
        // units.
        fromOf[ti].push_back(t.keypoints[std::size_t(m[0].trainIdx)].pt * float(t.scale));
        toOf[ti].push_back(keypoints[std::size_t(m[0].queryIdx)].pt);
    }
    for (std::size_t ti = 0; ti < impl_->targets.size(); ++ti) {
        const Target& t = impl_->targets[ti];
        const std::vector<cv::Point2f>& from = fromOf[ti];
        const std::vector<cv::Point2f>& to = toOf[ti];
        if (int(from.size()) < impl_->options.minInliers) continue;
        std::vector<unsigned char> mask;
        // Maps target to frame, so the tolerance of 5 is in frame pixels. The mask holds 1 for
        // each pair that agrees.
        const cv::Mat h = cv::findHomography(from, to, cv::RANSAC, 5.0, mask, 500, 0.995);
        if (h.empty()) continue;
        const int inliers = int(std::count(mask.begin(), mask.end(), 1));
        if (inliers < impl_->options.minInliers) continue;
        // Clockwise from the top left: plausible() expects this turning direction, and
        // Detection::corners this order.
        const std::vector<cv::Point2f> outline{{0, 0}, {t.size.x, 0}, {t.size.x, t.size.y}, {0, t.size.y}};
        std::vector<cv::Point2f> quad;
        cv::perspectiveTransform(outline, quad, h);
        if (!plausible(quad, gray.size())) continue;
        Detection d;
        d.target = int(ti);
        d.inliers = inliers;
        // Row-major: i = 5 reads row 1, column 2. findHomography() returns doubles, hence
        // at<double>.
        for (int i = 0; i < 9; ++i) d.homography[std::size_t(i)] = h.at<double>(i / 3, i % 3);
        for (int i = 0; i < 4; ++i)
            d.corners[std::size_t(i)] = Vec2{quad[std::size_t(i)].x, quad[std::size_t(i)].y};
        found.push_back(d);
    }
    std::sort(found.begin(), found.end(),
              [](const Detection& a, const Detection& b) { return a.inliers > b.inliers; });
    return found;
}

void Recogniser::setThreads(int threads) { cv::setNumThreads(threads); }

}  // namespace engine::vision
