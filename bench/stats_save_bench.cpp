// Saving the statistics record: a long visit (10,000 tag changes) written the
// crash-safe way (temporary file, fsync, rename, folder fsync), next to the
// cost of building the text alone.

#include "stats/stats_file.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

constexpr int kRecords = 10'000;

// Two records in three are period changes. The index picks the tag: 3 gives "poi3_visited", 4
// gives "epoque2" and 5 gives "epoque3", so "epoque1" never occurs. All records carry the same
// fixed time, which keeps the input identical between runs.
stats::StatsFile longVisit(const std::string& folder) {
    const stats::LocalDateTime t{2024, 3, 9, 14, 5, 33};
    stats::StatsFile file;
    file.start(folder, "bench-device", t);
    for (int i = 0; i < kRecords; ++i) {
        if (i % 3 == 0)
            file.add("poi" + std::to_string(i % 7) + "_visited", t);
        else
            file.add("epoque", "epoque" + std::to_string(1 + i % 3), t);
    }
    return file;
}

struct Folder {
    Folder() {
        // mkdtemp overwrites the X's in place, so the template has to be a writable string.
        std::string tmpl = (std::filesystem::temp_directory_path() / "vestige-bench-XXXXXX").string();
        path = mkdtemp(tmpl.data());
    }
    ~Folder() { std::filesystem::remove_all(path); }
    std::string path;
};

void BM_StatsSave10k(benchmark::State& state) {
    // Declared before the file so that it is destroyed after it.
    Folder folder;
    stats::StatsFile file = longVisit(folder.path);
    std::string error;
    for (auto _ : state) {
        if (!file.save(error)) state.SkipWithError(error.c_str());
    }
    // The text is built here after the timed loop, so measuring its size adds nothing to the save
    // time.
    state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(file.text().size()));
    state.counters["bytes"] = static_cast<double>(file.text().size());
}
BENCHMARK(BM_StatsSave10k)->Unit(benchmark::kMillisecond);

void BM_StatsText10k(benchmark::State& state) {
    // This benchmark never calls save, so the folder is just a placeholder.
    const stats::StatsFile file = longVisit("/unused");
    for (auto _ : state) benchmark::DoNotOptimize(file.text());
}
BENCHMARK(BM_StatsText10k)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
