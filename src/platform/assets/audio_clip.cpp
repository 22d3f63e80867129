/*
 * Decodes a sound file held in memory into interleaved float samples. AudioClip::decode() looks at
 * the first bytes and sends MP3 data to mpg123 and everything else to libsndfile, which reads
 * through callbacks over a MemoryFile. Both decoders append blocks to a growing vector, stop above
 * kMaxSamples, and report failure as null plus an optional error text. The clip then holds the
 * samples as shared constant data.
 */
#include "platform/assets/audio_clip.h"

#include <mpg123.h>
#include <sndfile.h>

#include <algorithm>
#include <cstring>
#include <mutex>

namespace engine {
namespace {

// Decoded sounds above this many samples (about 25 minutes of 48 kHz stereo) are
// refused: a broken header must not make us allocate gigabytes.
constexpr std::size_t kMaxSamples = std::size_t(1) << 27;

// Callers may pass null when they don't want the text.
void setError(std::string* error, std::string text) {
    if (error) *error = std::move(text);
}

// A borrowed view of the input with a read position. vioSeek() and vioRead() keep `pos` between 0
// and the size, which the subtraction in vioRead() relies on.
struct MemoryFile {
    std::span<const std::uint8_t> bytes;
    sf_count_t pos = 0;
};

sf_count_t vioLength(void* user) {
    return static_cast<sf_count_t>(static_cast<MemoryFile*>(user)->bytes.size());
}

// Targets outside the data are clamped, not refused. With 100 bytes, SEEK_END with offset -10
// gives 90, and with offset 20 gives 100.
sf_count_t vioSeek(sf_count_t offset, int whence, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t size = static_cast<sf_count_t>(f->bytes.size());
    sf_count_t p = whence == SEEK_SET ? offset : whence == SEEK_CUR ? f->pos + offset : size + offset;
    f->pos = std::clamp<sf_count_t>(p, 0, size);
    return f->pos;
}

sf_count_t vioRead(void* ptr, sf_count_t count, void* user) {
    auto* f = static_cast<MemoryFile*>(user);
    const sf_count_t left = static_cast<sf_count_t>(f->bytes.size()) - f->pos;
    // A request past the end is shortened: at position 90 of 100, asking for 64 bytes yields 10,
    // and the next call yields 0, which signals the end.
    const sf_count_t n = std::clamp<sf_count_t>(count, 0, left);
    if (n > 0) std::memcpy(ptr, f->bytes.data() + f->pos, static_cast<std::size_t>(n));
    f->pos += n;
    return n;
}

// Fills the write slot of the callback table; files are opened with SFM_READ only.
sf_count_t vioWrite(const void*, sf_count_t, void*) { return 0; }
sf_count_t vioTell(void* user) { return static_cast<MemoryFile*>(user)->pos; }

// Accepts an ID3 tag or an MPEG frame sync, which is eleven set bits. FF FB passes because FB & E0
// is E0; FF 1F fails because the result is 0.
bool looksLikeMp3(std::span<const std::uint8_t> b) {
    if (b.size() >= 3 && b[0] == 'I' && b[1] == 'D' && b[2] == '3') return true;
    return b.size() >= 2 && b[0] == 0xFF && (b[1] & 0xE0) == 0xE0;
}

std::shared_ptr<AudioClip> decodeSndfile(std::string name, std::span<const std::uint8_t> bytes,
                                         std::string* error) {
    // libsndfile keeps a pointer to this object, so it must live until sf_close().
    MemoryFile file{bytes};
    SF_VIRTUAL_IO io{vioLength, vioSeek, vioRead, vioWrite, vioTell};
    SF_INFO info;
    // libsndfile expects a zeroed SF_INFO when opening for reading.
    std::memset(&info, 0, sizeof info);
    SNDFILE* sf = sf_open_virtual(&io, SFM_READ, &info, &file);
    if (!sf) {
        // There is no handle after a failed open, so the null argument asks for the library's last
        // open error.
        setError(error, std::string("not a sound file (") + sf_strerror(nullptr) + ")");
        return nullptr;
    }
    // The channel limit also bounds the chunk buffer below, at most 4096 * 64 = 262144 floats.
    if (info.channels <= 0 || info.channels > 64 || info.samplerate <= 0) {
        sf_close(sf);
        setError(error, "sound file with " + std::to_string(info.channels) + " channels at " +
                            std::to_string(info.samplerate) + " Hz");
        return nullptr;
    }
    // The header's frame count may lie (a truncated file); read until the end
    // instead of trusting it for more than a first reservation.
    std::vector<float> data;
    // The reservation is capped by the input size: a 1000-byte file claiming a billion stereo
    // frames reserves only 1000 * 2 + 4096 = 6096 floats.
    if (info.frames > 0)
        data.reserve(std::min<std::size_t>(static_cast<std::size_t>(info.frames) * info.channels,
                                           bytes.size() * 2 + 4096));
    std::vector<float> chunk(static_cast<std::size_t>(4096) * info.channels);
    for (;;) {
        // Counts are in frames, not samples, so a full stereo read of 4096 frames adds 8192
        // floats.
        const sf_count_t got = sf_readf_float(sf, chunk.data(), 4096);
        if (got <= 0) break;
        data.insert(data.end(), chunk.begin(), chunk.begin() + got * info.channels);
        if (data.size() > kMaxSamples) {
            sf_close(sf);
            setError(error, "sound is too long");
            return nullptr;
        }
    }
    // The error and its text belong to the handle and must be fetched before it is closed.
    const int err = sf_error(sf);
    const std::string errText = err ? sf_strerror(sf) : "";
    sf_close(sf);
    // An error after some samples were decoded keeps those samples, so a damaged or cut file still
    // plays up to that point.
    if (err && data.empty()) {
        setError(error, "broken sound data (" + errText + ")");
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(data), info.channels, info.samplerate);
}

std::shared_ptr<AudioClip> decodeMp3(std::string name, std::span<const std::uint8_t> bytes,
                                     std::string* error) {
    static std::once_flag once;
    // Runs the library's setup once per process, even when several threads decode their first MP3
    // at the same moment.
    std::call_once(once, [] { mpg123_init(); });
    int err = MPG123_OK;
    mpg123_handle* mh = mpg123_new(nullptr, &err);
    if (!mh) {
        setError(error, "cannot start the MP3 decoder");
        return nullptr;
    }
    // Releases the decoder on every return below, including the error paths.
    struct Closer {
        mpg123_handle* h;
        ~Closer() {
            mpg123_close(h);
            mpg123_delete(h);
        }
    } closer{mh};
    // Float output has to be requested before the stream is opened, because the loop copies the
    // output bytes straight into floats.
    mpg123_param(mh, MPG123_ADD_FLAGS, MPG123_FORCE_FLOAT | MPG123_QUIET, 0.0);
    // The whole file is fed at once, so a later MPG123_NEED_MORE means the data has ended, not
    // that another feed should follow.
    if (mpg123_open_feed(mh) != MPG123_OK || mpg123_feed(mh, bytes.data(), bytes.size()) != MPG123_OK) {
        setError(error, std::string("cannot read MP3 data (") + mpg123_strerror(mh) + ")");
        return nullptr;
    }
    long rate = 0;
    int channels = 0, encoding = 0;
    std::vector<float> data;
    std::vector<unsigned char> out(1 << 16);
    for (;;) {
        std::size_t done = 0;
        const int r = mpg123_read(mh, out.data(), out.size(), &done);
        if (r == MPG123_NEW_FORMAT) {
            mpg123_getformat(mh, &rate, &channels, &encoding);
            if (encoding != MPG123_ENC_FLOAT_32) {
                setError(error, "MP3 decoder gave no float output");
                return nullptr;
            }
        }
        // Samples can arrive together with any return code, including the final one, so they are
        // stored before the code is judged. `done` counts bytes: a full buffer of 65536 gives
        // 16384 floats.
        if (done > 0) {
            const std::size_t n = done / sizeof(float);
            const std::size_t old = data.size();
            data.resize(old + n);
            std::memcpy(data.data() + old, out.data(), n * sizeof(float));
            if (data.size() > kMaxSamples) {
                setError(error, "sound is too long");
                return nullptr;
            }
        }
        if (r == MPG123_OK || r == MPG123_NEW_FORMAT) continue;
        if (r == MPG123_NEED_MORE || r == MPG123_DONE) break;
        setError(error, std::string("broken MP3 data (") + mpg123_strerror(mh) + ")");
        return nullptr;
    }
    // Both stay 0 when no format was ever reported. Returning here also keeps the remainder below
    // from dividing by zero.
    if (channels <= 0 || rate <= 0) {
        setError(error, "no MP3 frames found");
        return nullptr;
    }
    // A stream cut inside a frame can leave a partial frame of samples.
    data.resize(data.size() - data.size() % static_cast<std::size_t>(channels));
    return std::make_shared<AudioClip>(std::move(name), std::move(data), channels, static_cast<int>(rate));
}

}  // namespace

// The vector is moved, not copied, into a shared constant one, so the samples can't be changed
// through data_.
AudioClip::AudioClip(std::string name, std::vector<float> interleaved, int channels, int frequency)
    : Asset(std::move(name)),
      data_(std::make_shared<const std::vector<float>>(std::move(interleaved))),
      channels_(channels),
      frequency_(frequency) {}

std::shared_ptr<AudioClip> AudioClip::decode(std::string name, std::span<const std::uint8_t> bytes,
                                             std::string* error) {
    if (bytes.empty()) {
        setError(error, "empty sound file");
        return nullptr;
    }
    // MP3 is tested first; libsndfile gets whatever doesn't match and is the one to reject unknown
    // formats.
    if (looksLikeMp3(bytes)) return decodeMp3(std::move(name), bytes, error);
    return decodeSndfile(std::move(name), bytes, error);
}

}  // namespace engine
