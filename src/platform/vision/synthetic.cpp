/*
 * Draws test pictures with OpenCV and writes frames out as PNG or video. paintTarget() and
 * photograph() both start from clutter(); photograph() then warps a given target over the blurred
 * background and adds blur and noise. OpenCV works in BGR here, so frames pass through toBgr() on
 * the way in and fromBgr() on the way out.
 */
#include "platform/vision/synthetic.h"

#include <opencv2/imgcodecs.hpp>
#include <opencv2/imgproc.hpp>
#include <opencv2/videoio.hpp>

#include <cmath>
#include <cstring>

namespace engine::vision {

namespace {

Frame fromBgr(const cv::Mat& bgr) {
    cv::Mat rgba;
    cv::cvtColor(bgr, rgba, cv::COLOR_BGR2RGBA);
    Frame f;
    f.width = rgba.cols;
    f.height = rgba.rows;
    f.serial = 1;
    // Copying from datastart to dataend needs rows without gaps, which holds for the Mat
    // cvtColor() has just allocated.
    f.rgba.assign(rgba.datastart, rgba.dataend);
    return f;
}

cv::Mat toBgr(const Frame& f) {
    cv::Mat rgba(f.height, f.width, CV_8UC4, const_cast<std::uint8_t*>(f.rgba.data()));
    cv::Mat bgr;
    cv::cvtColor(rgba, bgr, cv::COLOR_RGBA2BGR);
    return bgr;
}

cv::Scalar colour(cv::RNG& rng) {
    return cv::Scalar(rng.uniform(0, 256), rng.uniform(0, 256), rng.uniform(0, 256));
}

// Shapes of many sizes: corners for the detector at every scale.
void clutter(cv::Mat& m, cv::RNG& rng, int count) {
    const int w = m.cols, h = m.rows;
    for (int i = 0; i < count; ++i) {
        // Start points may lie an eighth outside the picture, so shapes also get cut by its edges.
        const cv::Point a(rng.uniform(-w / 8, w + w / 8), rng.uniform(-h / 8, h + h / 8));
        // The upper bound is exclusive: a width of 640 gives sizes 10 to 105. The max() calls keep
        // the range from being empty for tiny pictures.
        const int size = rng.uniform(std::max(4, w / 60), std::max(5, w / 6));
        switch (rng.uniform(0, 4)) {
            case 0:
                cv::rectangle(m, a, a + cv::Point(size, rng.uniform(size / 3 + 1, size + 2)), colour(rng),
                              cv::FILLED);
                break;
            case 1:
                cv::circle(m, a, size / 2, colour(rng), cv::FILLED, cv::LINE_AA);
                break;
            case 2: {
                std::vector<cv::Point> tri{a, a + cv::Point(size, rng.uniform(-size, size)),
                                           a + cv::Point(rng.uniform(-size, size), size)};
                cv::fillConvexPoly(m, tri, colour(rng), cv::LINE_AA);
                break;
            }
            default:
                cv::line(m, a, a + cv::Point(rng.uniform(-size, size), rng.uniform(-size, size)), colour(rng),
                         rng.uniform(1, 5), cv::LINE_AA);
        }
    }
}

}  // namespace

Frame paintTarget(unsigned seed, int width, int height) {
    cv::RNG rng(seed * 7919u + 17u);
    cv::Mat m(height, width, CV_8UC3, colour(rng));
    clutter(m, rng, 220);
    // A few words and a frame: what a printed panel carries.
    for (int i = 0; i < 6; ++i)
        cv::putText(m, "VESTIGE " + std::to_string(seed * 10 + unsigned(i)),
                    cv::Point(rng.uniform(0, width / 2), rng.uniform(height / 8, height)),
                    cv::FONT_HERSHEY_DUPLEX, width / 500.0 + 0.4, colour(rng), 2, cv::LINE_AA);
    // Drawn last, so that neither shapes nor words cover the border.
    cv::rectangle(m, cv::Point(0, 0), cv::Point(width - 1, height - 1), cv::Scalar(20, 20, 20),
                  std::max(2, width / 80));
    return fromBgr(m);
}

Frame photograph(const Frame* target, const View& v) {
    cv::RNG rng(v.backgroundSeed * 104729u + 3u);
    cv::Mat out(v.height, v.width, CV_8UC3, colour(rng));
    clutter(out, rng, 120);
    cv::GaussianBlur(out, out, cv::Size(0, 0), 3.0);  // the background is out of focus

    if (target && !target->empty()) {
        const cv::Mat t = toBgr(*target);
        const float w = float(t.cols), h = float(t.rows);
        std::vector<cv::Point2f> src{{0, 0}, {w, 0}, {w, h}, {0, h}};
        // Centred corners, the top edge shrunk by the tilt, scaled, turned, moved.
        std::vector<cv::Point2f> dst;
        // With rotation 90 a point at (10, 0), right of the centre, goes to (0, -10), above it:
        // anticlockwise on screen.
        const double a = -v.rotation * CV_PI / 180;  // y grows downwards
        for (int i = 0; i < 4; ++i) {
            double x = src[std::size_t(i)].x - w / 2, y = src[std::size_t(i)].y - h / 2;
            // Corners 0 and 1 are the top ones. A 400x300 target with tilt 0.5 and scale 1 gets a
            // top edge of 200, a bottom edge of 400 and a height of 225.
            if (i < 2) x *= 1 - v.tilt;
            x *= v.scale;
            y *= v.scale * (1 - v.tilt / 2);
            const double rx = x * std::cos(a) - y * std::sin(a), ry = x * std::sin(a) + y * std::cos(a);
            dst.emplace_back(float(rx + v.width / 2.0 + v.offsetX), float(ry + v.height / 2.0 + v.offsetY));
        }
        const cv::Mat h2 = cv::getPerspectiveTransform(src, dst);
        // BORDER_TRANSPARENT leaves the pixels outside the target as they are, which keeps the
        // background. `out` must already have the output size and the target's type.
        cv::warpPerspective(t, out, h2, out.size(), cv::INTER_LINEAR, cv::BORDER_TRANSPARENT);
    }
    cv::GaussianBlur(out, out, cv::Size(3, 3), 0.8);
    if (v.noise > 0) {
        // Noise comes after the blur, which would smooth it away. Signed 16-bit sums keep negative
        // values until the conversion back clamps them: 250 + 20 becomes 255, 5 - 20 becomes 0.
        cv::Mat noise(out.size(), CV_16SC3);
        cv::randn(noise, 0, v.noise);
        cv::Mat wide;
        out.convertTo(wide, CV_16SC3);
        wide += noise;
        wide.convertTo(out, CV_8UC3);
    }
    return fromBgr(out);
}

std::vector<std::uint8_t> encodePng(const Frame& frame) {
    if (frame.empty()) return {};
    std::vector<std::uint8_t> bytes;
    cv::imencode(".png", toBgr(frame), bytes);
    return bytes;
}

bool writeVideo(const std::string& path, const std::vector<Frame>& frames, double fps) {
    if (frames.empty() || frames[0].empty()) return false;
    cv::VideoWriter writer(path, cv::CAP_FFMPEG, cv::VideoWriter::fourcc('M', 'J', 'P', 'G'), fps,
                           cv::Size(frames[0].width, frames[0].height));
    if (!writer.isOpened()) return false;
    for (const Frame& f : frames) {
        // The writer was opened for the first frame's size. Frames before a mismatch have already
        // been written when this returns false.
        if (f.width != frames[0].width || f.height != frames[0].height || f.empty()) return false;
        writer.write(toBgr(f));
    }
    return true;
}

}  // namespace engine::vision
