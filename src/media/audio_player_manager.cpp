#include "media/audio_player_manager.h"

#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/ui_hub.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"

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

void AudioPlayerManager::onFirstFrame() {
    const auto& poi = Data360Manager::POI;
    if (!poi || poi->POIAudioAsset.empty()) return;
    engine::log::info(" lecture de la piste audio du poi : " + std::to_string(poi->index));

    engine::AudioSource* source = mainAudioSource();
    if (!source) {
        engine::log::error("media: the main camera has no AudioSource: the POI's audio track '" +
                           poi->POIAudioAsset + "' is not played");
        return;
    }
    engine::AssetRef<engine::AudioClip> clip = getAudioFromArchive(poi->POIAudioAsset);
    // The loader has named the missing file; the panel is left as it was
    // rather than opened on a track that cannot play.
    if (!clip) return;
    source->setClip(clip);

    // The track has no commentary record of its own: a record without text or
    // slideshow, so the bar shows neither button. It names the track and is of
    // the audio kind, so the play/pause button and the seek bar act on it (an
    // unnamed record would leave the track without either, and a drag of the
    // seek bar would pause the video player instead).
    auto media = std::make_shared<Media>();
    media->audioName = poi->POIAudioAsset;
    media->mediaType = PictoOld::Type::AUDIO;
    LegacyPlayer::currentPlayingMedia = media;
    LegacyPlayer::isAudioPanelVisible = true;
    if (UiHub* hub = UiHub::serving.get())
        hub->ShowAudioCanvas();
    else
        engine::log::info(
            "media: no UI hub serves this scene: the audio panel is not shown (POI audio track)");
    source->play();
}

void AudioPlayerManager::onFrame() {
    if (!LegacyPlayer::isAudioPanelVisible) return;
    const Media* media = LegacyPlayer::currentPlayingMedia.get();
    if (engine::Image* icon = playerPlayPause.get()) {
        const engine::AudioSource* source = mainAudioSource();
        const bool playing = source && source->isPlaying();
        const engine::AssetRef<engine::Sprite>& shown = playing ? pauseImage : playImage;
        if (icon->sprite.get() != shown.get()) icon->sprite = shown;
    }
    auto show = [](const engine::Ref<engine::Transform>& button, bool active) {
        if (engine::Transform* t = button.get())
            if (t->object().activeSelf() != active) t->object().setActive(active);
    };
    show(boutonTexte, media && !media->texte.empty());
    show(boutonDiapo, media && !media->diapoAsset.empty());
}

void AudioPlayerManager::bind() {
    engine::RunState::add(instance);
    engine::Registry::add<AudioPlayerManager>("AudioPlayerManager", "Behaviour")
        .field("boutonTexte", &AudioPlayerManager::boutonTexte)
        .field("boutonDiapo", &AudioPlayerManager::boutonDiapo)
        .field("playerPlayPause", &AudioPlayerManager::playerPlayPause)
        .field("playImage", &AudioPlayerManager::playImage)
        .field("pauseImage", &AudioPlayerManager::pauseImage)
        .field("debug", &AudioPlayerManager::debug);
}
