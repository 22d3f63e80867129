// The tour line that reads an audio source: what it plays.
#include "platform/audio/audio_tour_commands.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tour_commands.h"

namespace engine {
namespace {

// The audio source at PATH: playing, paused (a clip held part-way) or
// stopped; with a clip name, the clip it holds too.
bool expectAudio(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2 && a.size() != 3) return line.fail("expect-audio PATH playing|paused|stopped [CLIP]");
    SceneObject* o = findPath(a[0]);
    auto* source = o ? o->getComponent<AudioSource>() : nullptr;
    if (!source) return line.fail("no audio source at " + a[0]);
    const AudioClip* clip = source->clip().get();
    const std::string state = source->isPlaying()                 ? "playing"
                              : clip && source->timeSamples() > 0 ? "paused"
                                                                  : "stopped";
    if (state != a[1])
        return line.fail("the audio source at " + a[0] + " is " + state + ", expected " + a[1]);
    if (a.size() == 3 && (!clip || clip->name() != a[2]))
        return line.fail("the audio source at " + a[0] + " holds " + (clip ? clip->name() : "no clip") +
                         ", expected " + a[2]);
    return true;
}

}  // namespace

void addAudioTourCommands() {
    TourCommands::add("expect-audio", {"PATH STATE [CLIP]"},
                      "the audio source at PATH is playing, paused or stopped, holding the clip CLIP",
                      expectAudio);
}

}  // namespace engine
