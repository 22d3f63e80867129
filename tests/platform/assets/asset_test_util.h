/*
 * Builds what the asset tests feed to the library and resets the library's shared state
 * afterwards. Images are encoded in memory and sounds go through a short-lived file, so no binary
 * samples are needed. A test derives from AssetTest, writes its inputs under dir and reads the log
 * through logs. TearDown runs before those two members are destroyed, so assets are unloaded while
 * their folder still exists.
 */
#pragma once
// Helpers shared by the asset tests: a temporary folder, fixture images and
// sounds made on the fly, and a log capture that counts error lines.

#include "platform/assets/assets.h"
#include "platform/assets/image_codec.h"
#include "platform/engine/log.h"
#include "platform/engine/settings.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace assets_test {

namespace fs = std::filesystem;
using Bytes = std::vector<std::uint8_t>;

class TempDir {
public:
    TempDir() {
        // mkdtemp replaces the six X in place and creates the folder, so it needs a writable
        // string and gives each object a path of its own.
        std::string tmpl = (fs::temp_directory_path() / "vestige-assets-XXXXXX").string();
        path_ = ::mkdtemp(tmpl.data());
    }
    ~TempDir() {
        // With an error_code a failed removal does not throw; an exception leaving a destructor
        // would end the program.
        std::error_code ec;
        fs::remove_all(path_, ec);
    }
    std::string path() const { return path_; }
    std::string operator/(const std::string& rel) const { return path_ + "/" + rel; }

private:
    std::string path_;
};

inline void writeFile(const std::string& path, const Bytes& bytes) {
    fs::create_directories(fs::path(path).parent_path());
    // The stream is a temporary, closed at the end of this statement, so the file can be read as
    // soon as the function returns.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline void writeText(const std::string& path, const std::string& text) {
    writeFile(path, Bytes(text.begin(), text.end()));
}

inline Bytes textBytes(const std::string& s) { return Bytes(s.begin(), s.end()); }

// An image whose texel (x, y) (origin bottom-left) has colour fn(x, y).
inline engine::image::Image makeImage(int w, int h,
                                      const std::function<std::array<std::uint8_t, 4>(int, int)>& fn) {
    engine::image::Image img;
    img.width = w;
    img.height = h;
    // The cast comes first so that the product is computed in size_t and not in int.
    img.rgba.resize(static_cast<std::size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            auto c = fn(x, y);
            // The bottom row is stored first: in an image 4 wide, texel (1, 2) starts at byte (2 *
            // 4 + 1) * 4 = 36.
            std::copy(c.begin(), c.end(), img.rgba.begin() + (static_cast<std::ptrdiff_t>(y) * w + x) * 4);
        }
    return img;
}

inline Bytes solidPng(int w, int h, std::array<std::uint8_t, 4> c) {
    return engine::image::encodePng(makeImage(w, h, [&](int, int) { return c; }));
}

// JPEG is lossy and stores no alpha, so decoded colours need a tolerance and c[3] is lost.
inline Bytes solidJpeg(int w, int h, std::array<std::uint8_t, 4> c) {
    return engine::image::encodeJpeg(makeImage(w, h, [&](int, int) { return c; }), 95);
}

// A sound file of `frames` frames of a 440 Hz sine, written by libsndfile.
inline Bytes makeSound(const std::string& dir, int format, int frames, int channels, int rate) {
    const std::string path = dir + "/tone.snd";
    SF_INFO info{};
    info.samplerate = rate;
    info.channels = channels;
    info.format = format;
    SNDFILE* sf = sf_open(path.c_str(), SFM_WRITE, &info);
    // A format that libsndfile cannot write gives an empty result, which callers can test for.
    if (!sf) return {};
    std::vector<float> data(static_cast<std::size_t>(frames) * channels);
    // Samples are interleaved by frame, and every channel carries the same value.
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < channels; ++c)
            data[static_cast<std::size_t>(i) * channels + c] =
                0.5f * std::sin(6.2831853f * 440.0f * i / rate);
    sf_writef_float(sf, data.data(), frames);
    // Closing completes the file, header included, so it has to come before the bytes are read
    // back.
    sf_close(sf);
    std::ifstream in(path, std::ios::binary);
    Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    fs::remove(path);
    return bytes;
}

// Captures log lines for one test and counts the errors.
class LogCapture {
public:
    LogCapture() {
        engine::log::setConsole(std::getenv("VESTIGE_LOG_CONSOLE") != nullptr);
        // Lines left from before are dropped, so the counts cover this object's lifetime only.
        engine::log::clearCapture();
        engine::log::startCapture();
    }
    ~LogCapture() {
        engine::log::stopCapture();
        engine::log::clearCapture();
    }
    int count(engine::log::Level level) const {
        int n = 0;
        for (const auto& l : engine::log::captured()) n += l.level == level;
        return n;
    }
    int errors() const { return count(engine::log::Level::Error); }
    int warnings() const { return count(engine::log::Level::Warning); }
    std::string all() const {
        std::string s;
        for (const auto& l : engine::log::captured()) s += l.text + "\n";
        return s;
    }
};

// Every test leaves the library as it found it: no open archive, no asset.
class AssetTest : public ::testing::Test {
protected:
    // A fixture that overrides this must still call it, or assets and settings leak into the next
    // test.
    void TearDown() override {
        engine::Assets::unloadEverything();
        engine::Assets::setMaxEntryBytes(0);
        engine::Shaders::clear();
        engine::Settings::clear();
        engine::Resources::setRoot("");
    }
    TempDir dir;
    LogCapture logs;
};

}  // namespace assets_test
