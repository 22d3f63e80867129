/*
 * Turns small text descriptions into test videos with subtitles, and draws the two button pictures
 * of the player. readDescription fills a VideoDescription; makeVideos then writes one .srt file
 * per language found in its cues and has ffmpeg generate a moving pattern and a sine tone into an
 * .mp4 file. Videos and subtitles not older than their description are left alone, while the
 * button pictures are drawn at each call. A bad description or a failed output makes the result
 * false without stopping the rest.
 */
#include "video_maker.h"

#include "platform/assets/image_codec.h"

#include <spawn.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace fs = std::filesystem;

namespace demo {
namespace {

// Times are in seconds from the start of the video; readDescription lets in only cues that end
// after they start.
struct Cue {
    double start = 0, end = 0;
    std::string text;
};

// The values set here stand for the keys a description leaves out.
struct VideoDescription {
    std::string size = "640x360";
    double seconds = 4;
    std::string pattern = "testsrc2";
    double tone = 440;
    std::map<std::string, std::vector<Cue>> cues;  // by language
};

// Blocks until the program ends. args is taken by value because argv needs writable strings that
// live through the call.
bool run(std::vector<std::string> args) {
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool readDescription(const fs::path& file, VideoDescription& video) {
    std::ifstream in(file);
    std::string line;
    int n = 0;
    while (std::getline(in, line)) {
        ++n;
        // getline leaves the \r of a Windows line end, which would otherwise stay in a cue's text.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        bool ok = true;
        if (key == "size") {
            ok = static_cast<bool>(words >> video.size);
        } else if (key == "seconds") {
            ok = static_cast<bool>(words >> video.seconds) && video.seconds > 0 && video.seconds <= 600;
        } else if (key == "pattern") {
            ok = static_cast<bool>(words >> video.pattern);
            // The name becomes part of an ffmpeg filter string, so only these four generators
            // pass.
            ok = ok && (video.pattern == "testsrc" || video.pattern == "testsrc2" ||
                        video.pattern == "smptebars" || video.pattern == "rgbtestsrc");
        } else if (key == "tone") {
            ok = static_cast<bool>(words >> video.tone) && video.tone > 0 && video.tone < 20000;
        } else if (key == "cue") {
            std::string language;
            Cue c;
            // "cue fr 0.5 2 Bonjour" reads the language and both times; getline then takes the
            // rest of the line, inner spaces included, and erase drops the blanks before it.
            ok = static_cast<bool>(words >> language >> c.start >> c.end) && c.end > c.start;
            std::getline(words, c.text);
            c.text.erase(0, c.text.find_first_not_of(" \t"));
            ok = ok && !c.text.empty() && language.size() == 2;
            if (ok) video.cues[language].push_back(c);
        } else {
            ok = false;
        }
        if (!ok) {
            std::cerr << "demo: " << file.string() << ":" << n << ": cannot read \"" << line << "\"\n";
            return false;
        }
    }
    // The size goes to ffmpeg as a filter argument: digits and one "x" only.
    const auto x = video.size.find('x');
    const bool digits = video.size.find_first_not_of("0123456789x") == std::string::npos;
    // Turns down "640" (no x), "x360" and "640x" (a side missing) and "6x4x2" (a second x).
    if (x == std::string::npos || x == 0 || x + 1 == video.size.size() || !digits ||
        video.size.find('x', x + 1) != std::string::npos) {
        std::cerr << "demo: " << file.string() << ": the size must be WIDTHxHEIGHT\n";
        return false;
    }
    return true;
}

std::string srtTime(double s) {
    // Rounded to whole milliseconds before the split so that carries work: 59.9996 becomes 60000
    // and reads 00:01:00,000. Likewise 83.5 reads 00:01:23,500.
    const long ms = std::lround(s * 1000);
    char buf[32];
    std::snprintf(buf, sizeof buf, "%02ld:%02ld:%02ld,%03ld", ms / 3600000, ms / 60000 % 60, ms / 1000 % 60,
                  ms % 1000);
    return buf;
}

bool writeSubtitles(const fs::path& file, const std::vector<Cue>& cues) {
    std::ofstream out(file, std::ios::binary);
    // The format numbers its blocks from 1 and parts them with an empty line. Cues keep the order
    // of the description; nothing sorts them by time.
    int n = 0;
    for (const Cue& c : cues)
        out << ++n << "\n" << srtTime(c.start) << " --> " << srtTime(c.end) << "\n" << c.text << "\n\n";
    return static_cast<bool>(out);
}

bool fresh(const fs::path& target, const fs::path& source) {
    // A missing target is never fresh; equal times count as fresh.
    std::error_code ec;
    return fs::exists(target, ec) && fs::last_write_time(target, ec) >= fs::last_write_time(source, ec);
}

}  // namespace

bool makeVideos(const fs::path& sourceDir, const fs::path& out) {
    std::error_code ec;
    if (!fs::is_directory(sourceDir, ec)) return true;
    fs::create_directories(out / "video");
    bool ok = true;
    for (const auto& e : fs::directory_iterator(sourceDir)) {
        if (!e.is_regular_file() || e.path().extension() != ".txt") continue;
        const std::string name = e.path().stem().string();
        VideoDescription video;
        if (!readDescription(e.path(), video)) {
            ok = false;
            continue;
        }
        for (const auto& [language, cues] : video.cues) {
            const fs::path srt = out / "video" / (name + "_" + language + ".srt");
            // Checked apart from the video, so a lost subtitle file comes back without encoding
            // the video again. writeSubtitles stands before ok so that an earlier failure doesn't
            // skip it.
            if (!fresh(srt, e.path())) ok = writeSubtitles(srt, cues) && ok;
        }
        const fs::path mp4 = out / "video" / (name + ".mp4");
        if (fresh(mp4, e.path())) continue;
        // The same duration text goes to both inputs, so picture and sound last equally long. The
        // defaults give the source "testsrc2=duration=4.000:size=640x360:rate=25".
        char seconds[32], tone[32];
        std::snprintf(seconds, sizeof seconds, "%.3f", video.seconds);
        std::snprintf(tone, sizeof tone, "%.1f", video.tone);
        const std::string source =
            video.pattern + "=duration=" + seconds + ":size=" + video.size + ":rate=25";
        // -y replaces an older file without asking, since -nostdin leaves nobody to answer.
        // yuv420p is widely playable but needs an even width and height with libx264. +faststart
        // moves the index to the front, so playback can begin before the whole file has arrived.
        if (!run({"ffmpeg",
                  "-v",
                  "error",
                  "-y",
                  "-nostdin",
                  "-f",
                  "lavfi",
                  "-i",
                  source,
                  "-f",
                  "lavfi",
                  "-i",
                  std::string("sine=frequency=") + tone + ":duration=" + seconds,
                  "-c:v",
                  "libx264",
                  "-preset",
                  "ultrafast",
                  "-pix_fmt",
                  "yuv420p",
                  "-c:a",
                  "aac",
                  "-shortest",
                  "-movflags",
                  "+faststart",
                  mp4.string()})) {
            std::cerr << "demo: ffmpeg cannot make " << mp4.string()
                      << " (is it installed? scripts/setup installs it)\n";
            ok = false;
            continue;
        }
        std::cout << "demo: " << mp4.string() << " (" << video.size << ", " << video.seconds << " s)\n";
    }
    return ok;
}

bool makePlayerIcons(const fs::path& out) {
    constexpr int kSide = 96;
    // Paints opaque white where the centre of a texel passes `inside` and leaves the rest
    // transparent, with no smoothing of the edges. Gives true only when the PNG was encoded and
    // the stream took it.
    auto paint = [&](const fs::path& file, auto inside) {
        engine::image::Image img;
        img.width = img.height = kSide;
        img.rgba.assign(std::size_t(kSide) * kSide * 4, 0);
        for (int y = 0; y < kSide; ++y)
            for (int x = 0; x < kSide; ++x)
                if (inside(x + 0.5, y + 0.5)) {
                    std::uint8_t* p = &img.rgba[(std::size_t(y) * kSide + std::size_t(x)) * 4];
                    p[0] = p[1] = p[2] = p[3] = 255;
                }
        const std::vector<std::uint8_t> png = engine::image::encodePng(img);
        fs::create_directories(file.parent_path());
        std::ofstream f(file, std::ios::binary);
        f.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
        return !png.empty() && static_cast<bool>(f);
    };
    // A triangle pointing right; two upright bars.
    const bool play = paint(out / "ui" / "play.png", [](double x, double y) {
        // The tip is at (76, 48). At the left side, x = 26, the half height is 50 * 0.6 = 30, so
        // the triangle spans y from 18 to 78.
        return x >= 26 && x <= 76 && std::abs(y - 48) <= (76 - x) * 0.6;
    });
    // Painted even when the first picture failed, as the results are tested only afterwards.
    const bool pause = paint(out / "ui" / "pause.png", [](double x, double y) {
        // Bars 18 wide with 12 between them, centred on 48, the middle of the picture.
        return y >= 20 && y <= 76 && ((x >= 24 && x <= 42) || (x >= 54 && x <= 72));
    });
    if (!play || !pause) std::cerr << "demo: cannot write the player pictures\n";
    return play && pause;
}

}  // namespace demo
