#include "platform/audio/register_audio_types.h"

#include "platform/audio/audio.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/registry.h"

namespace engine {

void registerAudioTypes() {
    if (Registry::find("AudioSource")) return;
    registerEngineTypes();
    // The clocked sink joins the frame services now, outside any frame: a
    // source first made by a frame service (a background load finishing)
    // must not add one while the engine walks them.
    audio::Audio::output();

    AudioSource::bind();
}

}  // namespace engine
