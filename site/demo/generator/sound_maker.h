#pragma once
// Makes the demo site's sounds: speech spoken by espeak-ng, plain tones, their
// OGG Vorbis (or WAV) encoding, and the engine asset archives that hold them.
// The commentaries of the picto lists come from the text files of
// site/demo/audio.src; later sounds (chants, signals, a video's sound track)
// reuse the same pieces.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace demo {

// Interleaved samples, -1..1.
struct Sound {
    std::vector<float> samples;
    int channels = 1;
    int rate = 22050;

    double seconds() const { return rate > 0 ? double(samples.size()) / channels / rate : 0; }
};

// `text` spoken by espeak-ng with `voice` ("fr", "en", "de", ...) at
// `wordsPerMinute`. Nothing, with a line on stderr, when espeak-ng is missing
// (scripts/setup installs it) or fails. The text goes through a file, never a
// shell.
std::optional<Sound> speak(const std::string& text, const std::string& voice = "fr",
                           int wordsPerMinute = 150);

// A sine tone with short fades at both ends.
Sound tone(double hertz, double seconds, double amplitude = 0.3, int rate = 44100);

// The sound as an OGG Vorbis or a 16-bit PCM WAV file; empty on failure.
std::vector<std::uint8_t> encodeOgg(const Sound& sound);
std::vector<std::uint8_t> encodeWav(const Sound& sound);

// The arrival chime of the map's POI prompt: two bell-like notes, a fifth
// apart, each dying away; a 16-bit WAV file at `file`, kept when it exists.
bool makeChime(const std::filesystem::path& file);

// An archive at `file` holding the clip `clipName` + ".ogg".
bool writeSoundArchive(const std::filesystem::path& file, const std::string& clipName, const Sound& sound);

// Every "<name>.txt" of `sourceDir` spoken into the commentary archive
// `out`/audio/<name> (a first line "voice: xx" picks the voice, French by
// default). An archive newer than its text is kept as it is.
bool makeCommentaries(const std::filesystem::path& sourceDir, const std::filesystem::path& out);

}  // namespace demo
