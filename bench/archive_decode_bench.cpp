// Opening a panorama face archive (12 stored 2048x2048 JPEG faces: two periods of
// six faces) and decoding every face, on one thread and on all hardware threads,
// measured beside libjpeg-turbo decoding the same 12 JPEG buffers from memory with
// the same thread counts. The archive path should stay within 1.3x of the plain
// decode.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <thread>

namespace fs = std::filesystem;
using namespace engine;

namespace {

constexpr int kSide = 2048;
constexpr int kFaces = 12;

struct Fixture {
    std::string dir;
    std::string archive;
    std::vector<std::vector<std::uint8_t>> jpegs;

    Fixture() {
        std::string tmpl = (fs::temp_directory_path() / "vestige-bench-XXXXXX").string();
        dir = ::mkdtemp(tmpl.data());
        archive = dir + "/poi_1";
        // Smooth gradients with fine noise: photo-like detail, so the faces cost
        // what real panorama faces cost to decode.
        std::mt19937 rng(7);
        std::vector<assets::ArchiveEntry> entries;
        for (int f = 0; f < kFaces; ++f) {
            image::Image img;
            img.width = img.height = kSide;
            img.rgba.resize(std::size_t(kSide) * kSide * 4);
            for (int y = 0; y < kSide; ++y)
                for (int x = 0; x < kSide; ++x) {
                    std::uint8_t* p = &img.rgba[(std::size_t(y) * kSide + x) * 4];
                    const int n = static_cast<int>(rng() % 24);
                    p[0] = static_cast<std::uint8_t>((x / 8 + f * 20 + n) & 0xFF);
                    p[1] = static_cast<std::uint8_t>((y / 8 + n) & 0xFF);
                    p[2] = static_cast<std::uint8_t>(((x + y) / 16 + n) & 0xFF);
                    p[3] = 255;
                }
            jpegs.push_back(image::encodeJpeg(img, 90));
            const std::string name =
                "POI1_" + std::to_string(f / 6 + 1) + "_" + std::to_string(f % 6 + 1) + ".jpg";
            entries.push_back({name, jpegs.back()});
        }
        if (!assets::writeArchive(archive, entries)) std::abort();
    }
    ~Fixture() {
        std::error_code ec;
        fs::remove_all(dir, ec);
    }
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

int threadsFor(const benchmark::State& state) {
    return state.range(0) == 0 ? static_cast<int>(std::max(1u, std::thread::hardware_concurrency()))
                               : static_cast<int>(state.range(0));
}

void BM_ArchiveOpenAndDecodeAll(benchmark::State& state) {
    auto& fx = fixture();
    const int threads = threadsFor(state);
    Assets::setDecodeThreads(threads);
    for (auto _ : state) {
        auto archive = AssetArchive::open(fx.archive);
        auto faces = archive->loadAllAssets<Texture>();
        if (faces.size() != kFaces) state.SkipWithError("faces missing");
        benchmark::DoNotOptimize(faces.back()->pixels().data());
        archive->unload(true);
    }
    Assets::setDecodeThreads(0);
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kFaces);
}

// libjpeg-turbo alone: the same buffers, the same RGBA output, a fresh output
// buffer per face as the archive path allocates one per texture.
void BM_TurboJpegDecodeAll(benchmark::State& state) {
    auto& fx = fixture();
    const int threads = threadsFor(state);
    for (auto _ : state) {
        std::vector<std::vector<std::uint8_t>> out(kFaces);
        std::atomic<int> next{0};
        auto work = [&] {
            tjhandle tj = tjInitDecompress();
            for (int i = next++; i < kFaces; i = next++) {
                int w = 0, h = 0, ss = 0, cs = 0;
                const auto& j = fx.jpegs[i];
                tjDecompressHeader3(tj, j.data(), j.size(), &w, &h, &ss, &cs);
                out[i].resize(std::size_t(w) * h * 4);
                tjDecompress2(tj, j.data(), j.size(), out[i].data(), w, w * 4, h, TJPF_RGBA, 0);
            }
            tjDestroy(tj);
        };
        std::vector<std::jthread> pool;
        for (int t = 1; t < std::min(threads, kFaces); ++t) pool.emplace_back(work);
        work();
        pool.clear();
        benchmark::DoNotOptimize(out.back().data());
    }
    state.counters["threads"] = threads;
    state.SetItemsProcessed(state.iterations() * kFaces);
}

}  // namespace

BENCHMARK(BM_ArchiveOpenAndDecodeAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TurboJpegDecodeAll)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
