// `vestige check` on the demo site (argument 0) and on a site of 200 more POIs
// made from it (argument 200: each a copy of the courtyard, two periods, its
// pictos, on the courtyard's face archive), beside reading the same files
// alone: every XML file through the content reader and every archive's index
// opened. The check should stay within 2x of the reading.
#include "tools/check.h"

#include "app/app.h"
#include "core/content_files.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readText(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The demo site with `extra` POIs more, in a temporary folder removed at the end.
class Site {
public:
    explicit Site(int extra) {
        if (extra == 0) {
            dir_ = VESTIGE_DEMO_CONTENT_DIR;
            return;
        }
        std::string tmpl = (fs::temp_directory_path() / "vestige-bench-XXXXXX").string();
        if (!mkdtemp(tmpl.data())) return;
        made_ = tmpl;
        dir_ = tmpl + "/site";
        fs::copy(VESTIGE_DEMO_CONTENT_DIR, dir_, fs::copy_options::recursive);
        std::string plan = readText(dir_ + "/plan.xml");
        std::string more;
        const std::string pano = readText(dir_ + "/POI2/Pano.xml");
        const std::string pictos = readText(dir_ + "/POI2/pictos.xml");
        for (int i = 0; i < extra; ++i) {
            const std::string id = std::to_string(100 + i);
            more += "  <poi id=\"" + id + "\" x=\"45.78\" y=\"3.08\"><nom tags=\"FR,EN,DE\">POI " + id +
                    "</nom></poi>\n";
            const fs::path folder = fs::path(dir_) / ("POI" + id);
            fs::create_directories(folder);
            std::string p = pano;
            for (std::size_t at = p.find("POI2/"); at != std::string::npos; at = p.find("POI2/", at))
                p.replace(at, 5, "POI" + id + "/");
            std::ofstream(folder / "Pano.xml", std::ios::binary) << p;
            std::ofstream(folder / "pictos.xml", std::ios::binary) << pictos;
        }
        plan.insert(plan.rfind("</plan>"), more);
        std::ofstream(dir_ + "/plan.xml", std::ios::binary) << plan;
    }
    ~Site() {
        std::error_code ec;
        if (!made_.empty()) fs::remove_all(made_, ec);
    }
    Site(const Site&) = delete;
    Site& operator=(const Site&) = delete;
    const std::string& dir() const { return dir_; }

private:
    std::string dir_;
    std::string made_;
};

// Reference: the same files read with nothing checked.
void BM_ReadSiteFilesOnly(benchmark::State& state) {
    engine::log::setConsole(false);
    const Site site(static_cast<int>(state.range(0)));
    engine::Settings::set("content_dir", site.dir());
    std::vector<std::string> xml;
    std::vector<std::string> archives;
    for (const auto& e : fs::recursive_directory_iterator(site.dir())) {
        if (!e.is_regular_file()) continue;
        const std::string rel = fs::relative(e.path(), site.dir()).generic_string();
        if (rel.ends_with(".xml") || rel.ends_with(".prefab"))
            xml.push_back(rel);
        else if (readText(e.path()).starts_with("PK"))
            archives.push_back(rel);
    }
    for (auto _ : state) {
        for (const std::string& rel : xml) benchmark::DoNotOptimize(Kovra::readContentFile(rel));
        for (const std::string& rel : archives) {
            auto a = engine::AssetArchive::openFromContent(rel);
            benchmark::DoNotOptimize(a);
            if (a) a->unload(true);
        }
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(xml.size() + archives.size()));
}
BENCHMARK(BM_ReadSiteFilesOnly)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

void BM_CheckSite(benchmark::State& state) {
    engine::log::setConsole(false);
    vestige::registerAllTypes();
    const Site site(static_cast<int>(state.range(0)));
    std::size_t files = 0;
    for (auto _ : state) {
        const vestige::tools::CheckReport report = vestige::tools::checkContent(site.dir());
        files = report.files;
        if (report.errors() > 0) state.SkipWithError("the site does not check clean");
    }
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(files));
}
BENCHMARK(BM_CheckSite)->Arg(0)->Arg(200)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
