// The sounds of the panorama's ready-made skies: the time-of-day slider's
// chant goes to the slider's own audio source without starting, and the sample
// sky's commentary plays on the main audio source.
#include "panorama_test_support.h"

#include "panorama/change_light.h"
#include "platform/audio/audio_source.h"
#include "platform/ui/slider.h"
#include "wav_bytes.h"

#include <string>

namespace {

using Kovra::ChangeLight;

// Each test writes a one-entry sound archive into the fixture's directory, builds a scene and then
// reads the clip and the playing state from an AudioSource. The archive is written before the load
// that looks for it.
class SceneSound : public panotest::PanoramaScene {};

TEST_F(SceneSound, TheTimeOfDayChantWaitsOnTheSlidersAudioSource) {
    Data360Manager::POInum = 3;
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("chant2.assetbundle"),
                                             {{"chant2.wav", vestige::testing::wavBytes()}}));
    ASSERT_TRUE(h().loadSceneText(R"(<scene name="Pano360">
      <object name="Main Camera"><Camera/></object>
      <object name="Light">
        <Slider minValue="1" maxValue="8" wholeNumbers="true"/><AudioSource/>
        <ChangeLight><chantName><item>chant1</item><item>chant2</item></chantName></ChangeLight>
      </object>
    </scene>)"));
    engine::SceneObject* light = engine::testing::findPath("Light");
    // The slider value counts the chantName items from one, so 2 picks the second item, chant2,
    // which is also the name of the archive written above.
    light->getComponent<engine::Slider>()->setValue(2);
    light->getComponent<ChangeLight>()->loadLight();
    auto* audio = light->getComponent<engine::AudioSource>();
    ASSERT_TRUE(audio->clip());
    EXPECT_EQ(audio->clip()->name(), "chant2");
    EXPECT_FALSE(audio->isPlaying()) << "the sundial panel starts it";
}

TEST_F(SceneSound, TheSampleSkysCommentaryPlaysOnTheMainAudioSource) {
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("Audio.assetbundle"),
                                             {{"FR_TOR0_audio1.mp3", vestige::testing::wavBytes(48000)}}));
    ASSERT_TRUE(loadPanoramaScene(R"(<object name="Sample"><LoadCameraSkybox/></object>)"));
    // The scene text gives the camera no AudioSource, so one is added before the two frames run,
    // and the clip has a source to land on.
    auto* audio = engine::testing::findPath("Main Camera")->addComponent<engine::AudioSource>();
    h().frames(2);
    ASSERT_TRUE(audio->clip());
    EXPECT_EQ(audio->clip()->name(), "FR_TOR0_audio1");
    EXPECT_TRUE(audio->isPlaying());
    // A strictly larger sample position five frames later shows that playback advances, which
    // isPlaying alone would not prove.
    const std::int64_t start = audio->timeSamples();
    h().frames(5);
    EXPECT_GT(audio->timeSamples(), start);
}

}  // namespace
