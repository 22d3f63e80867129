#pragma once
// Plays a sound file of the app's content by its path, for scene bindings
// (LoadMedia.LoadAudio "audio/accueil.ogg"): the file is read in a timed
// sequence and its clip given to the main audio source, which plays it. A
// missing or damaged file is one line naming it; nothing else changes.
//
//   <object name="Media"><LoadMedia/></object>

#include "platform/audio/audio_source.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <string>

class LoadMedia : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The first one created while none is live.
    static engine::Ref<LoadMedia> instance;
    // The main audio source, taken on the first frame.
    engine::Ref<engine::AudioSource> audioSource;

    void LoadAudio(const std::string& filename);

    void onCreate() override;
    void onFirstFrame() override;

private:
    engine::Sequence loadAndPlay(std::string filename);
};
