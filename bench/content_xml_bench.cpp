// Reading and selecting a panorama-sized content file: a few hundred pictos in
// nested groups, filtered by the active tags as a screen is built.
#include "content/xml_functions.h"
#include "platform/engine/log.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string panoramaDocument(int groups, int pictosPerGroup) {
    std::string xml = "<Pano name='Porte'>";
    const char* periods[] = {"epoque1", "epoque2", "epoque3"};
    for (int g = 0; g < groups; ++g) {
        xml += "<groupe tags='" + std::string(periods[g % 3]) + "'><groupe tags='ludique,guide'>";
        for (int p = 0; p < pictosPerGroup; ++p)
            xml += "<Picto id='" + std::to_string(p) +
                   "' tags='FR,EN,DE'><Text x='0.5' y='0.5'>Porte</Text></Picto>";
        xml += "</groupe></groupe>";
    }
    return xml + "</Pano>";
}

const std::vector<std::string> kActive = {"FR", "ludique", "epoque1", "tablette", "poi1_visited", "poinum"};

// Reference: the XML library's own parse of the same text, without the
// reader's checks (encoding, nesting).
void BM_ParseWithXmlLibraryOnly(benchmark::State& state) {
    const std::string xml = panoramaDocument(static_cast<int>(state.range(0)), 20);
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseWithXmlLibraryOnly)->Arg(3)->Arg(30);

void BM_ParseDocument(benchmark::State& state) {
    engine::log::setConsole(false);
    const std::string xml = panoramaDocument(static_cast<int>(state.range(0)), 20);
    for (auto _ : state) benchmark::DoNotOptimize(Kovra::XMLfunctions::parseDocument(xml, "bench.xml"));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * xml.size()));
}
BENCHMARK(BM_ParseDocument)->Arg(3)->Arg(30);

// A hostile file: 50,000 nested groups (0.75 MB), which the reader cuts at
// the nesting limit, against the library's parse alone.
std::string deepDocument() {
    std::string xml = "<textes>";
    for (int i = 0; i < 50000; ++i) xml += "<groupe>";
    xml += "<TextUI name='a'>x</TextUI>";
    for (int i = 0; i < 50000; ++i) xml += "</groupe>";
    return xml + "</textes>";
}

void BM_DeepWithXmlLibraryOnly(benchmark::State& state) {
    const std::string xml = deepDocument();
    for (auto _ : state) {
        pugi::xml_document doc;
        benchmark::DoNotOptimize(doc.load_buffer(xml.data(), xml.size()));
    }
}
BENCHMARK(BM_DeepWithXmlLibraryOnly)->Unit(benchmark::kMillisecond);

void BM_DeepThroughTheReader(benchmark::State& state) {
    engine::log::setConsole(false);
    const std::string xml = deepDocument();
    for (auto _ : state) benchmark::DoNotOptimize(Kovra::XMLfunctions::parseDocument(xml, "deep.xml"));
}
BENCHMARK(BM_DeepThroughTheReader)->Unit(benchmark::kMillisecond);

void BM_SelectPictos(benchmark::State& state) {
    const auto root = Kovra::XElement::root(Kovra::XMLfunctions::parseDocument(
        panoramaDocument(static_cast<int>(state.range(0)), 20), "bench.xml"));
    for (auto _ : state)
        benchmark::DoNotOptimize(Kovra::XMLfunctions::GetChildsElements(root, "Picto", kActive));
    state.SetItemsProcessed(state.iterations() * state.range(0) * 20);
}
BENCHMARK(BM_SelectPictos)->Arg(3)->Arg(30);

}  // namespace

BENCHMARK_MAIN();
