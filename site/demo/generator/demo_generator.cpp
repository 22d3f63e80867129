// Builds the runnable demo content folder from site/demo:
//
//   vestige_demo_generator SOURCE OUT [--side N]
//
// - every file of SOURCE is copied to OUT, except this generator and the
//   "*.src" folders, which hold the sources of archives;
// - for every POI folder ("POI" + n) with a Pano.xml, the face archive it names
//   ("poi_" + its "assetbundle" number) is painted: one labelled scene per
//   period ("epoque" element) and face, side N (2048 by default), JPEG, stored
//   uncompressed in the archive under "POI" + n + "_" + period + "_" + face;
// - "pictoprefabs.src/" is packed into the templates archive "pictoprefabs",
//   with the pictos' icons painted beside them under "icons/" (picto_painter.h);
// - every "audio.src/<name>.txt" is spoken (espeak-ng) into the commentary
//   archive "audio/<name>" holding the clip "<name>.ogg" (sound_maker.h);
// - every "image.src/<name>.txt" (lines "size W H", "period N", "caption
//   TEXT") is painted into the picture archive "image/<name>" holding
//   "<name>.jpg", for the image panel and the media menu;
// - "ui/panel_frame.png" is painted, the sliced frame of the panels (its
//   border is in the committed "ui/panel_frame.sprite"), and the carousel's
//   page marks "ui/page_dot.png" and "ui/page_dot_current.png", and the
//   headset's gaze ring "ui/gaze_ring.png";
// - every "diapo.src/<name>.txt" (first line: the slide's number, second: the
//   caption written on it, "1 / 3") is painted into the slideshow archive "image/<name>" holding the
//   picture "<name>.jpg";
// - a POI folder with a "timeofday" file gets its time-of-day archives
//   "POI_" + n + "_" + v + ".assetbundle" (v = 1 to 8, faces "POI" + n + "_" + v + "_" + face);
// - every "carousel.src/<name>.txt" (one line "slide CAPTION" per picture, in
//   page order; "#" starts a comment) is painted into the carousel archive
//   "Diapo/<name>.assetbundle" holding "<name>_1.jpg", "<name>_2.jpg", ... in
//   that order, the pages of a commentary's slideshow;
// - every "video.src/<name>.txt" becomes the video "video/<name>.mp4" (ffmpeg)
//   with its SubRip subtitles "video/<name>_<LANG>.srt" (video_maker.h), and
//   the players' pictures "ui/play.png" and "ui/pause.png" are drawn;
// - every "quizz.src/<name>.txt" (one answer a line) is painted into the
//   photo quiz's archive "<name>.assetbundle" holding the answer pictures
//   "0.jpg", "1.jpg", … in line order, without words (the quiz shows each
//   answer's caption in the visit's language, from its document), and the score panel's
//   marker of a solved quiz "ui/score_green.png" is drawn;
// - the games' pictures are painted under "jeux/" (game_painter.h);
// - the site plan of each period, the POI buttons' pins and the visitor's
//   marker are painted under "ui/map/" (map_painter.h);
// - the 3D models "maquette" and "tombeau" are built with their templates from
//   "models.src/<name>/<name>.prefab" into archives of those names (model_maker.h);
// - the AR scene's target and its photograph are painted under "ar/"
//   (ar_painter.h).
// Copied files are rewritten only when they changed.

#include "ar_painter.h"
#include "face_painter.h"
#include "game_painter.h"
#include "map_painter.h"
#include "model_maker.h"
#include "picto_painter.h"
#include "sound_maker.h"
#include "video_maker.h"

#include "content/content_text.h"
#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"

#include <pugixml.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readFile(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void copyIfChanged(const fs::path& from, const fs::path& to) {
    fs::create_directories(to.parent_path());
    if (fs::exists(to) && readFile(from) == readFile(to)) return;
    fs::copy_file(from, to, fs::copy_options::overwrite_existing);
}

bool isSourceOnly(const fs::path& rel) {
    for (const auto& part : rel) {
        const std::string s = part.string();
        if (s == "generator" || (s.size() > 4 && s.ends_with(".src"))) return true;
    }
    return false;
}

bool paintPoi(const fs::path& poiDir, int poi, const fs::path& out, int side) {
    pugi::xml_document doc;
    const fs::path panoPath = poiDir / "Pano.xml";
    if (!doc.load_file(panoPath.c_str())) {
        std::cerr << panoPath << ": not a readable panorama description\n";
        return false;
    }
    pugi::xml_node root = doc.document_element();
    // The faces show the French texts: elements without "tags" or listing FR,
    // directly or in such a "groupe" (each period's label comes once per
    // language in the description).
    auto french = [](pugi::xml_node e) {
        const std::string tags = "," + std::string(e.attribute("tags").as_string("FR")) + ",";
        return tags.find(",FR,") != std::string::npos;
    };
    std::vector<pugi::xml_node> children;
    for (pugi::xml_node e : root.children()) {
        if (!french(e)) continue;
        if (std::string_view(e.name()) == "groupe")
            for (pugi::xml_node g : e.children())
                if (french(g)) children.push_back(g);
        children.push_back(e);
    }
    std::vector<std::string> labels;
    std::string name;
    for (pugi::xml_node e : children) {
        if (std::string_view(e.name()) == "epoque") labels.push_back(Kovra::contentMarkup(e.text().get()));
        if (std::string_view(e.name()) == "nom" && name.empty()) name = Kovra::contentMarkup(e.text().get());
    }
    const int archive = root.child("assetbundle").text().as_int(-1);
    if (labels.empty() || archive < 0) {
        std::cerr << panoPath << ": needs at least one \"epoque\" and an \"assetbundle\" number\n";
        return false;
    }
    std::vector<engine::assets::ArchiveEntry> entries;
    for (int period = 1; period <= int(labels.size()); ++period)
        for (int face = 1; face <= 6; ++face) {
            demo::FaceDesign design{side, poi, period, face, name, labels[period - 1]};
            auto jpeg = engine::image::encodeJpeg(demo::paintFace(design), 88);
            entries.push_back({"POI" + std::to_string(poi) + "_" + std::to_string(period) + "_" +
                                   std::to_string(face) + ".jpg",
                               std::move(jpeg)});
        }
    const fs::path target = out / ("poi_" + std::to_string(archive));
    if (!engine::assets::writeArchive(target.string(), entries)) return false;
    std::cout << "demo: " << target.string() << " (" << labels.size() << " periods, " << side
              << "px faces)\n";

    if (fs::exists(poiDir / "timeofday")) {
        const int todSide = std::max(64, side / 4);
        for (int v = 1; v <= 8; ++v) {
            std::vector<engine::assets::ArchiveEntry> tod;
            for (int face = 1; face <= 6; ++face)
                tod.push_back(
                    {"POI" + std::to_string(poi) + "_" + std::to_string(v) + "_" + std::to_string(face) +
                         ".jpg",
                     engine::image::encodeJpeg(demo::paintTimeOfDayFace(todSide, poi, v, face), 85)});
            const fs::path t =
                out / ("POI_" + std::to_string(poi) + "_" + std::to_string(v) + ".assetbundle");
            if (!engine::assets::writeArchive(t.string(), tod)) return false;
        }
        std::cout << "demo: time-of-day faces of POI " << poi << "\n";
    }
    return true;
}

bool packTemplates(const fs::path& src, const fs::path& target) {
    std::vector<engine::assets::ArchiveEntry> entries;
    std::vector<fs::path> files;
    for (const auto& e : fs::recursive_directory_iterator(src))
        if (e.is_regular_file()) files.push_back(e.path());
    std::sort(files.begin(), files.end());
    for (const auto& f : files) {
        const std::string text = readFile(f);
        entries.push_back({fs::relative(f, src).generic_string(), {text.begin(), text.end()}});
    }
    // The icons the templates show, painted.
    for (auto& icon : demo::pictoIconEntries()) entries.push_back(std::move(icon));
    if (!engine::assets::writeArchive(target.string(), entries)) return false;
    std::cout << "demo: " << target.string() << " (" << files.size() << " templates, "
              << demo::pictoIcons().size() << " icons)\n";
    return true;
}

// The pictures of "image.src": one archive per description.
bool paintPictures(const fs::path& src, const fs::path& out) {
    if (!fs::is_directory(src)) return true;
    bool ok = true;
    for (const auto& e : fs::directory_iterator(src)) {
        if (e.path().extension() != ".txt") continue;
        const std::string name = e.path().stem().string();
        int width = 800, height = 500, period = 2;
        std::string caption;  // painted words would speak one language only
        std::istringstream lines(readFile(e.path()));
        for (std::string line; std::getline(lines, line);) {
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key == "size") words >> width >> height;
            if (key == "period") words >> period;
            if (key == "caption") std::getline(words >> std::ws, caption);
        }
        if (width < 16 || height < 16 || width > 4096 || height > 4096) {
            std::cerr << "demo: " << e.path().string() << ": size must be 16 to 4096 each way\n";
            ok = false;
            continue;
        }
        const auto jpeg = engine::image::encodeJpeg(
            demo::paintPicture(width, height, period, Kovra::contentMarkup(caption)), 88);
        const fs::path target = out / "image" / name;
        fs::create_directories(target.parent_path());
        if (!engine::assets::writeArchive(target.string(), {{name + ".jpg", jpeg}})) ok = false;
    }
    return ok;
}

bool paintFrame(const fs::path& target) {
    fs::create_directories(target.parent_path());
    const auto png = engine::image::encodePng(demo::paintFrame(64, 16));
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(f);
}

// A round page mark of the carousel: a disc of the colour on a clear ground.
bool paintDot(const fs::path& target, int side, std::uint8_t r, std::uint8_t g, std::uint8_t b) {
    engine::image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    const float c = 0.5f * float(side), radius = 0.5f * float(side) - 1;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            // one pixel of soft edge
            const float cover = std::clamp(radius - std::sqrt(dx * dx + dy * dy) + 0.5f, 0.f, 1.f);
            std::uint8_t* px = &img.rgba[(std::size_t(y) * side + x) * 4];
            px[0] = r, px[1] = g, px[2] = b, px[3] = std::uint8_t(255 * cover);
        }
    fs::create_directories(target.parent_path());
    const auto png = engine::image::encodePng(img);
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(f);
}

// The headset's gaze ring: a white annulus (tinted by its image), which the
// gaze pointer fills radially while the dwell runs.
bool paintRing(const fs::path& target, int side, float thickness) {
    engine::image::Image img;
    img.width = img.height = side;
    img.rgba.resize(std::size_t(side) * side * 4);
    const float c = 0.5f * float(side), outer = 0.5f * float(side) - 1, inner = outer - thickness;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const float dx = float(x) + 0.5f - c, dy = float(y) + 0.5f - c;
            const float d = std::sqrt(dx * dx + dy * dy);
            // one pixel of soft edge on both sides
            const float cover = std::clamp(std::min(outer - d, d - inner) + 0.5f, 0.f, 1.f);
            std::uint8_t* px = &img.rgba[(std::size_t(y) * side + x) * 4];
            px[0] = px[1] = px[2] = 255, px[3] = std::uint8_t(255 * cover);
        }
    fs::create_directories(target.parent_path());
    const auto png = engine::image::encodePng(img);
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(f);
}

// The slides of "diapo.src": one archive per slide.
bool paintSlides(const fs::path& src, const fs::path& out) {
    if (!fs::is_directory(src)) return true;
    for (const auto& e : fs::directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        std::istringstream lines(readFile(e.path()));
        std::string number, caption;
        std::getline(lines, number);
        std::getline(lines, caption);
        const std::string name = e.path().stem().string();
        const fs::path target = out / "image" / name;
        fs::create_directories(target.parent_path());
        const auto jpeg =
            engine::image::encodeJpeg(demo::paintSlide(1024, 640, std::atoi(number.c_str()), caption), 88);
        if (!engine::assets::writeArchive(target.string(), {{name + ".jpg", jpeg}})) return false;
        std::cout << "demo: " << target.string() << " (slide " << number << ")\n";
    }
    return true;
}

// The carousels of "carousel.src": one archive per commentary, one picture per page.
bool paintCarousels(const fs::path& src, const fs::path& out) {
    if (!fs::is_directory(src)) return true;
    bool ok = true;
    for (const auto& e : fs::directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        const std::string name = e.path().stem().string();
        std::vector<std::string> captions;
        std::istringstream lines(readFile(e.path()));
        int lineNumber = 0;
        bool good = true;
        for (std::string line; std::getline(lines, line);) {
            ++lineNumber;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            std::istringstream words(line);
            std::string key;
            words >> key;
            if (key.empty() || key[0] == '#') continue;
            std::string caption;
            std::getline(words >> std::ws, caption);
            if (key != "slide" || caption.empty()) {
                std::cerr << "demo: " << e.path().string() << ":" << lineNumber
                          << ": expected \"slide CAPTION\"\n";
                good = false;
                break;
            }
            captions.push_back(caption);
        }
        if (good && captions.empty()) {
            std::cerr << "demo: " << e.path().string() << ": no \"slide\" line\n";
            good = false;
        }
        if (!good) {
            ok = false;
            continue;
        }
        std::vector<engine::assets::ArchiveEntry> entries;
        for (std::size_t i = 0; i < captions.size(); ++i) {
            const int number = int(i) + 1;
            entries.push_back(
                {name + "_" + std::to_string(number) + ".jpg",
                 engine::image::encodeJpeg(demo::paintSlide(1024, 640, number, captions[i]), 88)});
        }
        const fs::path target = out / "Diapo" / (name + ".assetbundle");
        fs::create_directories(target.parent_path());
        if (!engine::assets::writeArchive(target.string(), entries)) {
            ok = false;
            continue;
        }
        std::cout << "demo: " << target.string() << " (" << entries.size() << " pages)\n";
    }
    return ok;
}

// The answer pictures of the photo quizzes of "quizz.src": one archive per
// quiz, one picture per caption line.
bool paintQuizzes(const fs::path& src, const fs::path& out) {
    if (!fs::is_directory(src)) return true;
    for (const auto& e : fs::directory_iterator(src)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        std::vector<engine::assets::ArchiveEntry> entries;
        std::istringstream lines(readFile(e.path()));
        for (std::string caption; std::getline(lines, caption);) {
            if (caption.empty()) continue;
            const int k = static_cast<int>(entries.size());
            entries.push_back({std::to_string(k) + ".jpg",
                               engine::image::encodeJpeg(demo::paintPicture(480, 360, k % 3 + 1, ""), 85)});
        }
        const fs::path target = out / (e.path().stem().string() + ".assetbundle");
        if (!engine::assets::writeArchive(target.string(), entries)) return false;
        std::cout << "demo: " << target.string() << " (" << entries.size() << " answer pictures)\n";
    }
    return true;
}

// The score marker of a solved quiz: a green disc on a clear square.
bool paintScoreMarker(const fs::path& target) {
    engine::image::Image img;
    img.width = img.height = 64;
    img.rgba.assign(64 * 64 * 4, 0);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x) {
            const float dx = static_cast<float>(x) - 31.5f, dy = static_cast<float>(y) - 31.5f;
            if (dx * dx + dy * dy > 30.0f * 30.0f) continue;
            std::uint8_t* p = &img.rgba[(static_cast<std::size_t>(y) * 64 + static_cast<std::size_t>(x)) * 4];
            p[0] = 40, p[1] = 190, p[2] = 70, p[3] = 255;
        }
    fs::create_directories(target.parent_path());
    const auto png = engine::image::encodePng(img);
    std::ofstream f(target, std::ios::binary);
    f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    return bool(f);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: vestige_demo_generator SOURCE OUT [--side N]\n";
        return 2;
    }
    const fs::path src = argv[1], out = argv[2];
    int side = 2048;
    for (int i = 3; i + 1 < argc; ++i)
        if (std::string(argv[i]) == "--side") side = std::atoi(argv[i + 1]);
    if (side < 16 || side > engine::image::kMaxSide) {
        std::cerr << "--side must be between 16 and " << engine::image::kMaxSide << "\n";
        return 2;
    }
    std::error_code ec;
    if (!fs::is_directory(src, ec)) {
        std::cerr << src << " is not a folder\n";
        return 2;
    }
    fs::create_directories(out);
    for (const auto& e : fs::recursive_directory_iterator(src)) {
        if (!e.is_regular_file()) continue;
        const fs::path rel = fs::relative(e.path(), src);
        if (!isSourceOnly(rel)) copyIfChanged(e.path(), out / rel);
    }
    bool ok = true;
    for (const auto& e : fs::directory_iterator(src)) {
        const std::string dir = e.path().filename().string();
        if (!e.is_directory() || dir.rfind("POI", 0) != 0 || !fs::exists(e.path() / "Pano.xml")) continue;
        const int poi = std::atoi(dir.c_str() + 3);
        if (poi <= 0) continue;
        ok = paintPoi(e.path(), poi, out, side) && ok;
    }
    if (fs::is_directory(src / "pictoprefabs.src"))
        ok = packTemplates(src / "pictoprefabs.src", out / "pictoprefabs") && ok;
    ok = demo::makeCommentaries(src / "audio.src", out) && ok;
    ok = demo::makeChime(out / "ui" / "poi_chime.wav") && ok;
    ok = demo::makeVideos(src / "video.src", out) && ok;
    ok = demo::makePlayerIcons(out) && ok;
    ok = paintPictures(src / "image.src", out) && ok;
    ok = paintFrame(out / "ui" / "panel_frame.png") && ok;
    ok = paintDot(out / "ui" / "page_dot.png", 20, 150, 150, 150) && ok;
    ok = paintDot(out / "ui" / "page_dot_current.png", 28, 242, 204, 51) && ok;
    ok = paintRing(out / "ui" / "gaze_ring.png", 96, 14) && ok;
    ok = paintDot(out / "ui" / "compass_dial.png", 160, 236, 232, 218) && ok;
    ok = paintSlides(src / "diapo.src", out) && ok;
    ok = paintCarousels(src / "carousel.src", out) && ok;
    ok = paintQuizzes(src / "quizz.src", out) && ok;
    ok = paintScoreMarker(out / "ui" / "score_green.png") && ok;
    ok = demo::paintGames(out) && ok;
    ok = demo::paintMap(out) && ok;
    ok = demo::makeModels(src / "models.src", out) && ok;
    ok = demo::paintArTargets(out) && ok;
    return ok ? 0 : 1;
}
