/*
 * Makes speech, tones and a chime as Sound samples and turns them into OGG or WAV bytes through
 * libsndfile. For a commentary, makeCommentaries reads the text, speak() has espeak-ng write a WAV
 * file that readSound loads, and writeSoundArchive encodes and packs the result. espeak-ng and the
 * encoder both work on files here, so the data passes through TempFile objects that remove them at
 * the end of their scope. Failures travel up as an empty value or false.
 */
#include "sound_maker.h"

#include "platform/assets/assets.h"

#include <sndfile.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

extern char** environ;

namespace fs = std::filesystem;

namespace demo {

namespace {

std::vector<std::uint8_t> readBytes(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A file name of its own in the temporary folder, removed when it goes.
class TempFile {
public:
    // mkstemps creates the file and replaces the X's in place, so it needs a writable string and
    // the length of what follows them. On failure path_ stays empty, which operator bool reports.
    explicit TempFile(const std::string& suffix) {
        std::string tmpl = (fs::temp_directory_path() / ("vestige-demo-sound-XXXXXX" + suffix)).string();
        const int fd = mkstemps(tmpl.data(), int(suffix.size()));
        if (fd >= 0) {
            ::close(fd);
            path_ = tmpl;
        }
    }
    ~TempFile() {
        // With an error code remove() doesn't throw, which a destructor must not let out.
        std::error_code ec;
        if (!path_.empty()) fs::remove(path_, ec);
    }
    // A copy would remove the file while the other object still names it.
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    const fs::path& path() const { return path_; }
    explicit operator bool() const { return !path_.empty(); }

private:
    fs::path path_;
};

// Runs a program with its arguments (no shell); true when it exits with 0.
bool run(std::vector<std::string> args) {
    // The pointers lead into the strings of args, which must not change until the program is
    // started; the list has to end with a null.
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) return false;
    int status = 0;
    if (waitpid(pid, &status, 0) < 0) return false;
    // A program ended by a signal has no exit code and counts as failed.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

std::optional<Sound> readSound(const fs::path& p) {
    SF_INFO info{};
    SNDFILE* f = sf_open(p.c_str(), SFM_READ, &info);
    if (!f) return std::nullopt;
    Sound s;
    s.channels = info.channels;
    s.rate = info.samplerate;
    s.samples.resize(std::size_t(info.frames) * std::size_t(info.channels));
    const sf_count_t got = sf_readf_float(f, s.samples.data(), info.frames);
    sf_close(f);
    // Cut to the frames really read, which may be fewer than the header announces.
    s.samples.resize(std::size_t(std::max<sf_count_t>(got, 0)) * std::size_t(info.channels));
    return s;
}

std::vector<std::uint8_t> encode(const Sound& sound, int format, const std::string& suffix) {
    TempFile file(suffix);
    if (!file || sound.channels <= 0) return {};
    SF_INFO info{};
    info.channels = sound.channels;
    info.samplerate = sound.rate;
    info.format = format;
    SNDFILE* f = sf_open(file.path().c_str(), SFM_WRITE, &info);
    if (!f) return {};
    // A frame is one sample per channel, and an incomplete last one is dropped: 7 samples in 2
    // channels make 3 frames.
    const sf_count_t frames = sf_count_t(sound.samples.size() / std::size_t(sound.channels));
    const sf_count_t wrote = sf_writef_float(f, sound.samples.data(), frames);
    // Closing completes the header and flushes the data, so it must come before readBytes.
    sf_close(f);
    if (wrote != frames) return {};
    return readBytes(file.path());
}

}  // namespace

std::optional<Sound> speak(const std::string& text, const std::string& voice, int wordsPerMinute) {
    TempFile words(".txt"), wav(".wav");
    if (!words || !wav) return std::nullopt;
    // The temporary stream closes at the end of this statement, so the text is in the file before
    // espeak-ng starts.
    std::ofstream(words.path(), std::ios::binary) << text;
    if (!run({"espeak-ng", "-v", voice, "-s", std::to_string(wordsPerMinute), "-w", wav.path().string(), "-f",
              words.path().string()})) {
        std::cerr << "demo: espeak-ng cannot speak (is it installed? scripts/setup installs it)\n";
        return std::nullopt;
    }
    std::optional<Sound> s = readSound(wav.path());
    if (!s || s->samples.empty()) std::cerr << "demo: espeak-ng gave no sound\n";
    return s && !s->samples.empty() ? s : std::nullopt;
}

Sound tone(double hertz, double seconds, double amplitude, int rate) {
    Sound s;
    s.rate = rate;
    const std::size_t n = std::size_t(std::max(0.0, seconds) * rate);
    const double fade = 0.01 * rate;
    s.samples.resize(n);
    for (std::size_t i = 0; i < n; ++i) {
        // Ramps of 10 ms at both ends keep the tone from clicking. At 44100 Hz fade is 441: sample
        // 0 is silent and sample 441 reaches full level, while a tone under 20 ms never gets
        // there.
        const double edge = std::min({1.0, double(i) / fade, double(n - i) / fade});
        s.samples[i] = float(amplitude * edge * std::sin(2 * M_PI * hertz * double(i) / rate));
    }
    return s;
}

bool makeChime(const std::filesystem::path& file) {
    if (std::filesystem::exists(file)) return true;
    Sound s;
    s.rate = 22050;
    const double seconds = 1.2;
    s.samples.assign(std::size_t(seconds * s.rate), 0.0f);
    // E5 then B5, each with its octave partial, struck 0.25 s apart.
    const struct { double start, hertz; } notes[] = {{0.0, 659.25}, {0.25, 987.77}};
    for (const auto& n : notes)
        for (std::size_t i = std::size_t(n.start * s.rate); i < s.samples.size(); ++i) {
            const double t = double(i) / s.rate - n.start;
            // A 5 ms attack, then a decay that leaves about 2% after a second. One note peaks at
            // no more than 0.25 * 1.3 = 0.325, so the two together stay within -1..1.
            const double env = std::min(1.0, t / 0.005) * std::exp(-t * 4.0);
            s.samples[i] += float(
                0.25 * env * (std::sin(2 * M_PI * n.hertz * t) + 0.3 * std::sin(4 * M_PI * n.hertz * t)));
        }
    // Encoded before the file is opened: an empty file left by a failure would pass the check at
    // the top on later runs.
    const std::vector<std::uint8_t> bytes = encodeWav(s);
    if (bytes.empty()) {
        std::cerr << "demo: cannot encode the chime " << file << "\n";
        return false;
    }
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return true;
}

std::vector<std::uint8_t> encodeOgg(const Sound& sound) {
    return encode(sound, SF_FORMAT_OGG | SF_FORMAT_VORBIS, ".ogg");
}

std::vector<std::uint8_t> encodeWav(const Sound& sound) {
    return encode(sound, SF_FORMAT_WAV | SF_FORMAT_PCM_16, ".wav");
}

bool writeSoundArchive(const fs::path& file, const std::string& clipName, const Sound& sound) {
    std::vector<std::uint8_t> ogg = encodeOgg(sound);
    if (ogg.empty()) {
        std::cerr << "demo: cannot encode " << clipName << " as OGG Vorbis\n";
        return false;
    }
    return engine::assets::writeArchive(file.string(), {{clipName + ".ogg", std::move(ogg)}});
}

bool makeCommentaries(const fs::path& sourceDir, const fs::path& out) {
    std::error_code ec;
    // No source folder means nothing to speak, which counts as success.
    if (!fs::is_directory(sourceDir, ec)) return true;
    bool ok = true;
    std::vector<fs::path> texts;
    for (const auto& e : fs::directory_iterator(sourceDir))
        if (e.is_regular_file() && e.path().extension() == ".txt") texts.push_back(e.path());
    // directory_iterator gives no fixed order; sorting keeps the order of work and of the log the
    // same.
    std::sort(texts.begin(), texts.end());
    for (const fs::path& t : texts) {
        const std::string name = t.stem().string();
        const fs::path target = out / "audio" / name;
        // Equal times count as up to date. Deleting the archive or saving the text again makes it
        // anew.
        if (fs::exists(target, ec) && fs::last_write_time(target, ec) >= fs::last_write_time(t, ec)) continue;
        std::ifstream in(t, std::ios::binary);
        std::string line, voice = "fr", text;
        while (std::getline(in, line)) {
            // Such a line sets the voice wherever it stands and isn't spoken; the last one wins.
            if (line.rfind("voice:", 0) == 0) {
                voice = line.substr(6);
                voice.erase(0, voice.find_first_not_of(" \t"));
                // " en\r" has become "en\r" and now ends as "en". For a blank value npos + 1 wraps
                // to 0, which leaves an empty string.
                voice.erase(voice.find_last_not_of(" \t\r") + 1);
            } else {
                text += line + "\n";
            }
        }
        const std::optional<Sound> speech = speak(text, voice);
        // One failed text doesn't stop the others; ok only remembers it.
        if (!speech || !writeSoundArchive(target, name, *speech)) {
            ok = false;
            continue;
        }
        std::cout << "demo: " << target.string() << " (" << voice << ", " << std::lround(speech->seconds())
                  << " s)\n";
    }
    return ok;
}

}  // namespace demo
