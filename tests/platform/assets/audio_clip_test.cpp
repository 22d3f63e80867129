/*
 * Checks that sounds of several formats decode to the right channel count, rate and length, and
 * that damaged bytes are refused with a message. The inputs come from makeSound, so the expected
 * figures are the ones passed to it. One test goes through an archive, while the others hand the
 * bytes straight to AudioClip::decode.
 */
#include "asset_test_util.h"

using namespace engine;
using namespace assets_test;

namespace {

class AudioClipTest : public AssetTest {};

TEST_F(AudioClipTest, DecodesSampleCountAndLengthOfEachFormat) {
    struct Case {
        const char* entry;
        int format;
        int frames, channels, rate;
    };
    const std::vector<Case> cases = {
        {"tone.wav", SF_FORMAT_WAV | SF_FORMAT_PCM_16, 22050, 1, 44100},
        {"tone.flac", SF_FORMAT_FLAC | SF_FORMAT_PCM_16, 48000, 2, 48000},
        {"tone.ogg", SF_FORMAT_OGG | SF_FORMAT_VORBIS, 32000, 2, 32000},
    };
    std::vector<assets::ArchiveEntry> entries;
    for (const auto& c : cases) {
        // Each call reuses the same temporary file name, which works because makeSound removes the
        // file before it returns.
        Bytes b = makeSound(dir.path(), c.format, c.frames, c.channels, c.rate);
        ASSERT_FALSE(b.empty()) << c.entry;
        entries.push_back({c.entry, std::move(b)});
    }
    ASSERT_TRUE(assets::writeArchive(dir / "audio", entries));
    auto archive = AssetArchive::open(dir / "audio");
    ASSERT_TRUE(archive);
    for (const auto& c : cases) {
        auto clip = archive->loadAsset<AudioClip>(c.entry);
        ASSERT_TRUE(clip) << c.entry << "\n" << logs.all();
        EXPECT_EQ(clip->channels(), c.channels) << c.entry;
        EXPECT_EQ(clip->frequency(), c.rate) << c.entry;
        EXPECT_EQ(clip->samples(), c.frames) << c.entry;
        EXPECT_NEAR(clip->length(), double(c.frames) / c.rate, 1e-9) << c.entry;
        // samples() counts frames, while data() holds one value per channel: the stereo FLAC has
        // 48000 frames and 96000 values.
        EXPECT_EQ(clip->data().size(), std::size_t(c.frames) * c.channels) << c.entry;
    }
    // The WAV's samples are the sine written, within 16-bit rounding.
    auto wav = archive->loadAsset<AudioClip>("tone");
    ASSERT_TRUE(wav);
    // Sample 25 lies near the first peak, about 0.5. The bare name fits all three entries, and
    // this value tells them apart: in the FLAC, index 25 is frame 12 of the second channel, about
    // 0.32.
    EXPECT_NEAR(wav->data()[25], 0.5f * std::sin(6.2831853f * 440.0f * 25 / 44100), 1e-3);
}

TEST_F(AudioClipTest, DecodesMp3ThroughMpg123) {
    SF_INFO probe{};
    probe.samplerate = 44100;
    probe.channels = 1;
    probe.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    if (!sf_format_check(&probe)) GTEST_SKIP() << "this libsndfile cannot write MP3";
    Bytes mp3 = makeSound(dir.path(), probe.format, 44100, 1, 44100);
    // Passing the format check does not prove that the file could be written, so an empty result
    // skips the test too.
    if (mp3.empty()) GTEST_SKIP() << "this libsndfile cannot write MP3";
    std::string error;
    auto clip = AudioClip::decode("FR_TOR0_audio1", mp3, &error);
    ASSERT_TRUE(clip) << error;
    EXPECT_EQ(clip->channels(), 1);
    EXPECT_EQ(clip->frequency(), 44100);
    // MP3 pads the start and end with encoder delay; the length stays close.
    EXPECT_NEAR(clip->length(), 1.0, 0.1);
}

TEST_F(AudioClipTest, BrokenSoundsAreRefused) {
    Bytes wav = makeSound(dir.path(), SF_FORMAT_WAV | SF_FORMAT_PCM_16, 1000, 1, 8000);
    // The cut WAV keeps 10 bytes, less than the 12 that a RIFF header takes.
    for (const Bytes& b : {textBytes("RIFF....WAVEfmt nonsense"), Bytes(wav.begin(), wav.begin() + 10),
                           Bytes{0xFF, 0xFB, 0x00, 0x00}, Bytes{}}) {
        // A new string for each input, so a message left by the previous one cannot pass for this
        // one's.
        std::string error;
        EXPECT_FALSE(AudioClip::decode("x", b, &error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
