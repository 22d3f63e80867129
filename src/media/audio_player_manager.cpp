#include "media/audio_player_manager.h"

#include "core/data360_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

#include <algorithm>

engine::Ref<AudioPlayerManager> AudioPlayerManager::instance;

void AudioPlayerManager::onCreate() {
    if (!instance) instance = this;
}

engine::AssetRef<engine::AudioClip> AudioPlayerManager::getAudioFromArchive(const std::string& name) {
    debug = "trying to read audio";
    std::shared_ptr<engine::AssetArchive> archive;
    if (name.empty()) {
        engine::log::error("media: no commentary to load: the audio archive's name is empty");
    } else {
        // The content folder's path check refuses a name that would leave the
        // "audio" folder, and names the file when it is missing.
        archive = engine::AssetArchive::openFromContent("audio\\" + name);
    }
    if (!archive) debug = "can't read audiobundle";

    engine::AssetRef<engine::AudioClip> clip;
    if (archive) {
        clip = archive->loadAsset<engine::AudioClip>(name);
        auto& toUnload = Data360Manager::AssetToUnload;
        const bool listed = std::any_of(toUnload.begin(), toUnload.end(),
                                        [&](const auto& a) { return a.shared() == archive; });
        if (!listed) toUnload.emplace_back(archive);
    }
    if (!clip) debug = "can't load audioclip";
    debug = "audio is read";

    // The same file opened again is the same open archive: it stays.
    if (engine::AssetArchive* earlier = currentAudio.get(); earlier && earlier != archive.get())
        earlier->unload(true);
    currentAudio = archive;
    return clip;
}

void AudioPlayerManager::bind() {
    engine::Registry::add<AudioPlayerManager>("AudioPlayerManager", "Behaviour")
        .field("debug", &AudioPlayerManager::debug);
}
