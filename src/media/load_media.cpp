#include "media/load_media.h"

#include "core/legacy_player.h"
#include "platform/assets/assets.h"
#include "platform/assets/audio_clip.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"

engine::Ref<LoadMedia> LoadMedia::instance;

void LoadMedia::onCreate() {
    if (!instance) instance = this;
}

void LoadMedia::onFirstFrame() { audioSource = mainAudioSource(); }

void LoadMedia::LoadAudio(const std::string& filename) { startSequence(loadAndPlay(filename)); }

engine::Sequence LoadMedia::loadAndPlay(std::string filename) {
    // The file is read as a request that completes on the next frame, as the
    // packaged files of a device are.
    co_await engine::nextFrame();
    // The content folder's one path check refuses a path that leaves it, and
    // the library names a missing or undecodable file in one line.
    engine::AssetRef<engine::AudioClip> clip = engine::Assets::loadFile<engine::AudioClip>(filename);
    if (!clip) co_return;
    engine::AudioSource* source = audioSource.get();
    if (!source) source = mainAudioSource();
    if (!source) {
        engine::log::error("media: no main audio source to play " + filename);
        co_return;
    }
    source->setClip(clip);
    source->play();
}

void LoadMedia::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<LoadMedia>("LoadMedia", "Behaviour")
        .field("audioSource", &LoadMedia::audioSource)
        .op("LoadAudio", &LoadMedia::LoadAudio);
}
