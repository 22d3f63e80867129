// Recognising one 640x480 frame against 10 targets (one of them in view) with
// the recogniser (features, ratio test, RANSAC homography, checks), next to
// the reference in the same run: OpenCV's own ORB detect-and-compute of the
// frame and a 2-nearest-neighbour match against each target's descriptors,
// same features and sizes, no homography. Both on 2 OpenCV threads. The
// worker's throughput (frames handed over and recognised, one after the
// other) is given as frames a second.
//
//   ratio = BM_Recognise10 / BM_OpenCvDetectAndMatch10   (aim: <= 1.2)
//   BM_Worker10 "fps"                                    (aim: >= 30)
//
// On a shared machine, interleave repetitions so both meet the same load (one
// command line; a backslash at the end of a comment line would join the next):
//   vision_recognition_bench --benchmark_repetitions=5
//     --benchmark_enable_random_interleaving=true --benchmark_min_time=1

#include "platform/vision/camera.h"
#include "platform/vision/recognition_worker.h"
#include "platform/vision/recogniser.h"
#include "platform/vision/synthetic.h"

#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>
#include <opencv2/features2d.hpp>
#include <opencv2/flann.hpp>
#include <opencv2/imgproc.hpp>

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

using namespace engine::vision;

constexpr int kTargets = 10;
constexpr int kThreads = 2;

struct Setup {
    std::vector<Frame> targets;
    Frame frame;
    std::shared_ptr<Recogniser> recogniser = std::make_shared<Recogniser>();
    Setup() {
        for (int i = 0; i < kTargets; ++i) targets.push_back(paintTarget(unsigned(i + 1), 600, 420));
        frame = photograph(&targets[3], View{.rotation = 15, .scale = 0.6, .tilt = 0.15, .noise = 6});
        std::string error;
        for (int i = 0; i < kTargets; ++i)
            recogniser->addTarget("t" + std::to_string(i), targets[std::size_t(i)], error);
    }
};

Setup& setup() {
    static Setup s;
    return s;
}

cv::Mat gray(const Frame& f) {
    cv::Mat rgba(f.height, f.width, CV_8UC4, const_cast<std::uint8_t*>(f.rgba.data()));
    cv::Mat g;
    cv::cvtColor(rgba, g, cv::COLOR_RGBA2GRAY);
    return g;
}

void BM_Recognise10(benchmark::State& state) {
    Setup& s = setup();
    Recogniser::setThreads(kThreads);
    std::size_t found = 0;
    for (auto _ : state) found = s.recogniser->detect(s.frame).size();
    if (found != 1) state.SkipWithError("the target in view was not found");
}
BENCHMARK(BM_Recognise10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_OpenCvDetectAndMatch10(benchmark::State& state) {
    Setup& s = setup();
    cv::setNumThreads(kThreads);
    const RecogniserOptions o;
    auto frameOrb = cv::ORB::create(o.frameFeatures);
    auto targetOrb = cv::ORB::create(o.targetFeatures);
    std::vector<cv::Mat> descriptors;
    for (const Frame& t : s.targets) {
        std::vector<cv::KeyPoint> k;
        cv::Mat d;
        targetOrb->detectAndCompute(gray(t), cv::noArray(), k, d);
        descriptors.push_back(d);
    }
    cv::FlannBasedMatcher matcher(cv::makePtr<cv::flann::LshIndexParams>(14, 12, 0),
                                  cv::makePtr<cv::flann::SearchParams>(8));
    matcher.add(descriptors);
    std::srand(Recogniser::kIndexSeed);  // the recogniser's very index
    matcher.train();
    for (auto _ : state) {
        std::vector<cv::KeyPoint> k;
        cv::Mat d;
        frameOrb->detectAndCompute(gray(s.frame), cv::noArray(), k, d);
        std::vector<std::vector<cv::DMatch>> knn;
        matcher.knnMatch(d, knn, 2);
        benchmark::DoNotOptimize(knn.size());
    }
}
BENCHMARK(BM_OpenCvDetectAndMatch10)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_Worker10(benchmark::State& state) {
    Setup& s = setup();
    Recogniser::setThreads(kThreads);
    Vision::setWaitForResults(true);
    RecognitionWorker worker(s.recogniser);
    std::uint64_t serial = 0;
    for (auto _ : state) {
        Frame f = s.frame;
        f.serial = ++serial;
        worker.submit(std::move(f));
        benchmark::DoNotOptimize(worker.take());
    }
    Vision::setWaitForResults(false);
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Worker10)->Unit(benchmark::kMillisecond)->MinTime(2.0)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
