/*
 * Prepares and starts spoken commentaries. PictoAudio turns its description into a Media record in
 * init() and leaves it with the PictoManagerOld on its object, so its own tap plays nothing.
 * PictoCartel works at tap time instead: it shows its label, then, if it names an archive, builds
 * a record, makes it the current media and plays the clip on the main camera's source. Both fill
 * the same kind of record, marked AUDIO.
 */
#include "panorama/picto_audio.h"

#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "core/media_record.h"
#include "core/ui_hub.h"
#include "media/audio_player_manager.h"
#include "media/text_panel.h"
#include "panorama/content_place.h"
#include "panorama/not_available.h"
#include "panorama/picto_manager_old.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/text.h"

namespace Kovra {

void PictoAudio::init() {
    const XElement root = XElement::root(XMLfunctions::parseDocument(_xmlFile, "picto " + object().name));
    if (!root) return;  // the reader named the picto
    const std::vector<std::string> tags = activeTags();
    auto media = std::make_shared<Media>();
    media->mediaType = PictoOld::Type::AUDIO;
    if (const XElement a = XMLfunctions::GetFirstChildElement(root, "assetbundle", tags))
        media->audioName = a.value();
    if (const XElement t = XMLfunctions::GetFirstChildElement(root, "titre", tags))
        media->audioTitle = contentMarkup(t.value());
    if (const XElement d = XMLfunctions::GetFirstChildElement(root, "diaporama", tags)) {
        media->infos = ImageInfos{};
        // A slideshow without an archive name still gets its texts; diapoAsset is then "", the
        // same value as with no slideshow at all.
        media->diapoAsset = d.attribute("assetbundle").value_or("");
        loadDiapoInfos(*media, d, tags);
    } else {
        media->diapoAsset = "";
    }
    if (const XElement x = XMLfunctions::GetFirstChildElement(root, "Text", tags))
        media->texte = contentMarkup(trimmedText(x.value()));

    // The record is handed over only when complete; with no player on the object it is dropped
    // when init() returns.
    PictoManagerOld* player = object().getComponent<PictoManagerOld>();
    if (!player) {
        engine::log::error("panorama: the audio picto " + object().name +
                           " has no PictoManagerOld on its object: its commentary cannot be played");
        return;
    }
    player->pictoMedia = std::move(media);
}

void PictoAudio::onTap(engine::PointerEvent&) { engine::log::info("clicking on picto audio"); }

void PictoAudio::bind() { engine::Registry::add<PictoAudio>("PictoAudio", "Picto"); }

}  // namespace Kovra

// Label and commentary are independent: a missing panel or hub does not stop the sound, and an
// empty audioBundle ends the tap with the current media untouched.
void PictoCartel::onTap(engine::PointerEvent&) {
    using Kovra::notAvailable;
    if (Kovra::TextPanel* panel = Kovra::textPanelFor("the label", "PictoCartel", *this))
        panel->setCartelText(Kovra::contentMarkup(cartelText));
    if (UiHub* hub = Kovra::uiHubFor("the label", "PictoCartel", *this)) hub->ShowCartelText();
    if (audioBundle.empty()) return;

    // Player and source are both looked up before the current media changes, so if either is
    // missing the former commentary stays the current one.
    AudioPlayerManager* player = AudioPlayerManager::instance.get();
    if (!player) {
        engine::log::error("panorama: no audio player (AudioPlayerManager) in this scene: the commentary '" +
                           audioBundle + "' is not played (PictoCartel " + object().name + ")");
        return;
    }
    engine::AudioSource* source = mainAudioSource();
    if (!source) {
        engine::log::error("panorama: the main camera has no AudioSource: the commentary '" + audioBundle +
                           "' is not played");
        return;
    }
    // The commentary becomes the current media, as the legacy player's do:
    // the audio panel shows it, and its bar (play/pause, seek, times) follows it.
    auto media = std::make_shared<Media>();
    media->mediaType = PictoOld::Type::AUDIO;
    media->audioName = audioBundle;
    media->audioTitle = Kovra::contentMarkup(cartelText);
    // Published before the audio panel is opened below, so the panel finds this record and not the
    // former one.
    LegacyPlayer::currentPlayingMedia = media;
    if (!Data360Manager::gearBuild)
        if (Data360Manager* globals = Data360Manager::instance.get())
            if (engine::Text* title = globals->audioTopBarText.get()) title->text = media->audioTitle;
    if (UiHub* hub = Kovra::uiHubFor("the audio panel", "PictoCartel", *this)) hub->ShowAudioCanvas();
    LegacyPlayer::isAudioPanelVisible = true;
    // The clip must be in the source before play(), and currentAudio is read last, once nothing
    // more is needed from the archive.
    source->setClip(player->getAudioFromArchive(audioBundle));
    source->play();
    // The clip stays loaded for the source; only its archive goes.
    if (engine::AssetArchive* archive = player->currentAudio.get()) archive->unload(false);
}

void PictoCartel::bind() {
    engine::Registry::add<PictoCartel>("PictoCartel", "Behaviour")
        .field("cartelText", &PictoCartel::cartelText)
        .field("audioBundle", &PictoCartel::audioBundle);
}
