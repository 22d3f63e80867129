#include "platform/audio/register_audio_types.h"

#include "platform/audio/audio_source.h"
#include "platform/engine/registry.h"

namespace engine {

void registerAudioTypes() {
    if (Registry::find("AudioSource")) return;
    registerEngineTypes();

    AudioSource::bind();
}

}  // namespace engine
