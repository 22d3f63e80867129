/*
 * A tap becomes an action through Play(), which branches on PictoType: audio, quiz, slideshow and
 * video taps change the current media, while other types load a scene, turn a page, flip a flag,
 * stop the sound or do nothing. currentPlayingMedia ties the players together: a tap that starts
 * something looks at it first to see whether a commentary has to be stopped, then overwrites it,
 * so that order matters. The audio source, hub, quiz, carousel and video panel may be absent from
 * a scene, so each is tested before use.
 */
#include "panorama/picto_manager_old.h"

#include "core/data360_manager.h"
#include "core/ui_hub.h"
#include "games/quizz_manager.h"
#include "media/audio_player_manager.h"
#include "media/slideshow_carousel.h"
#include "media/video_player_manager.h"
#include "panorama/not_available.h"
#include "platform/audio/audio_source.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

namespace {

using Kovra::notAvailable;
using Kovra::uiHubFor;

bool hasAudio(const std::shared_ptr<Media>& m) { return m && m->hasAudio(); }

// The carousel the headset's page buttons turn: the hub's slideshow scroller
// when a scene names one, else the scene's carousel.
SlideshowCarousel* carouselFor(const std::string& type, const engine::Component& who) {
    if (auto* c = dynamic_cast<SlideshowCarousel*>(Data360Manager::diapoController.get())) return c;
    if (SlideshowCarousel* c = SlideshowCarousel::instance.get()) return c;
    engine::log::info("panorama: no slideshow carousel in this scene: the page does not turn (" + type + " " +
                      who.object().name + ")");
    return nullptr;
}

// The scene's quiz, or null after one line: the quiz panel then opens empty.
QuizzManager* quizManagerFor(const engine::Component& who) {
    if (QuizzManager* quiz = QuizzManager::Instance()) return quiz;
    engine::log::info("panorama: this scene has no quiz (QuizzManager): the question of " +
                      who.object().name + " is not shown");
    return nullptr;
}

}  // namespace

// Used in both directions: bind() hands it over for reading PictoType, and typeName() searches it
// for log lines. A new Type needs an entry here, or its log lines lose their name.
const std::vector<std::pair<std::string, PictoManagerOld::Type>>& PictoManagerOld::typeNames() {
    static const std::vector<std::pair<std::string, Type>> names = {
        {"EPOQUE_TRANSITION", Type::EPOQUE_TRANSITION},
        {"AUDIO", Type::AUDIO},
        {"QUIZZ", Type::QUIZZ},
        {"VR_MENU", Type::VR_MENU},
        {"PLAYPAUSE", Type::PLAYPAUSE},
        {"STOP", Type::STOP},
        {"POI", Type::POI},
        {"DIAPO", Type::DIAPO},
        {"VR_DIAPO", Type::VR_DIAPO},
        {"VR_TEXTE", Type::VR_TEXTE},
        {"BOUTON_FERMER_TEXTE_VR", Type::BOUTON_FERMER_TEXTE_VR},
        {"BOUTON_FERMER_DIAPO_VR", Type::BOUTON_FERMER_DIAPO_VR},
        {"BOUTON_SUIVANT_DIAPO_VR", Type::BOUTON_SUIVANT_DIAPO_VR},
        {"BOUTON_PRECEDENT_DIAPO_VR", Type::BOUTON_PRECEDENT_DIAPO_VR},
        {"VIDEO", Type::VIDEO},
        {"none", Type::none}};
    return names;
}

std::string PictoManagerOld::typeName() const {
    for (const auto& [name, type] : typeNames())
        if (type == PictoType) return "PictoManagerOld " + name;
    return "PictoManagerOld";
}

void PictoManagerOld::onFrame() {
    if (disablePicto) {
        // At 0.5 s a frame, 2 goes to 1.5, 1, 0.5 and 0, and the fourth frame clears disablePicto;
        // the frame after puts the countdown back to 2.
        disableTime -= engine::Time::deltaTime();
        if (disableTime <= 0) disablePicto = false;
        // The countdown runs on frames; a still screen must not hold it.
        engine::wake::requestFrame();
    } else {
        disableTime = 2;
    }
}

void PictoManagerOld::onTap(engine::PointerEvent&) { Play(); }

// Does nothing without an audio player or an open archive. The clip goes with the archive, so the
// source needs a new one before it plays again.
void PictoManagerOld::unloadCommentary() {
    if (AudioPlayerManager* player = AudioPlayerManager::instance.get())
        if (engine::AssetArchive* archive = player->currentAudio.get()) archive->unload(true);
}

void PictoManagerOld::makeCurrent() {
    currentPlayingMedia = pictoMedia;
    // A null record still becomes current, but has no title to read. The headset build leaves the
    // title alone.
    if (Data360Manager::gearBuild || !pictoMedia) return;
    if (Data360Manager* hub = Data360Manager::instance.get())
        if (engine::Text* title = hub->audioTopBarText.get()) title->text = pictoMedia->audioTitle;
}

void PictoManagerOld::playVideo() {
    const std::string path = pictoMedia ? pictoMedia->mediaPath : std::string();
    if (path.empty()) {
        engine::log::info("panorama: the video player " + object().name + " has no video (mediaPath)");
        return;
    }
    // The scene's video panel plays it, with its controls and the subtitles
    // of the visit's language, as every other video of the visit.
    VideoPlayerManager* videos = VideoPlayerManager::instance.get();
    if (!videos) {
        engine::log::info("panorama: no video panel in this scene (VideoPlayerManager): " + path +
                          " is not shown (" + typeName() + " " + object().name + ")");
        return;
    }
    if (UiHub* hub = uiHubFor("the video panel", typeName(), *this)) hub->ShowVideoPanel();
    videos->playFile(path);
}

void PictoManagerOld::openAudioPanel() {
    // In the headset build playAudio() shows the child buttons instead of this panel. Elsewhere
    // the flag below is set even when no hub was found.
    if (Data360Manager::gearBuild) return;
    if (UiHub* hub = uiHubFor("the audio panel", typeName(), *this)) hub->ShowAudioCanvas();
    isAudioPanelVisible = true;
}

void PictoManagerOld::stopMainAudio() {
    if (engine::AudioSource* source = mainAudioSource()) source->stop();
}

void PictoManagerOld::Play() {
    switch (PictoType) {
        case Type::EPOQUE_TRANSITION:
            switchAngle = !switchAngle;
            break;
        case Type::AUDIO:
            playAudio();
            break;
        case Type::QUIZZ:
            playQuizz();
            break;
        case Type::VR_MENU:
            engine::Scenes::load("VR menu");
            switchAngle = false;
            break;
        case Type::STOP:
            stopMainAudio();
            // With no current media the next AUDIO tap takes the loading branch and starts afresh
            // instead of resuming. The archive is not unloaded here.
            currentPlayingMedia.reset();
            break;
        case Type::POI:
            // The scene name is the same whatever the POI: the number alone carries the choice, so
            // it is set before the load.
            Data360Manager::POInum = poiIndex;
            engine::Scenes::load("SCENE_360_VR");
            break;
        case Type::DIAPO:
            engine::log::info(" clicking on diapo");
            if (hasAudio(currentPlayingMedia)) {
                stopMainAudio();
                isAudioPanelVisible = false;
            }
            currentPlayingMedia = pictoMedia;
            if (UiHub* hub = uiHubFor("the slideshow panel", typeName(), *this)) hub->ShowDiapoCanvas();
            break;
        case Type::BOUTON_SUIVANT_DIAPO_VR:
            if (SlideshowCarousel* c = carouselFor(typeName(), *this)) c->next();
            break;
        case Type::BOUTON_PRECEDENT_DIAPO_VR:
            if (SlideshowCarousel* c = carouselFor(typeName(), *this)) c->previous();
            break;
        case Type::VIDEO:
            if (hasAudio(currentPlayingMedia)) {
                stopMainAudio();
                if (UiHub* hub = uiHubFor("the audio player", typeName(), *this))
                    hub->ShowOrHideAudioPlayer();
            }
            engine::log::info("playing video");
            currentPlayingMedia = pictoMedia;
            playVideo();
            break;
        // A tap does nothing for these types; VR_DIAPO and VR_TEXTE still serve as markers, by
        // which showAudioPictos() finds a commentary's child buttons.
        case Type::PLAYPAUSE:
        case Type::VR_DIAPO:
        case Type::VR_TEXTE:
        case Type::BOUTON_FERMER_TEXTE_VR:
        case Type::BOUTON_FERMER_DIAPO_VR:
        case Type::none:
            // The close buttons act through the UI hub's bindings in the scene.
            break;
    }
}

// Three cases: no commentary is current, so this one is loaded; this one is current, so it is
// paused or resumed and the function returns; another is current, so it is stopped and replaced.
// Taps on A, A, A, B thus play A, pause it, resume it, then play B.
void PictoManagerOld::playAudio() {
    // Past this test makeCurrent() leaves currentPlayingMedia non-null, on which the reads of
    // audioName below depend.
    if (!pictoMedia) {
        engine::log::error("panorama: the audio player " + object().name +
                           " has no media record: there is no commentary to play");
        return;
    }
    engine::AudioSource* source = mainAudioSource();
    if (!hasAudio(currentPlayingMedia)) {
        unloadCommentary();
        makeCurrent();
    } else if (pictoMedia == currentPlayingMedia) {
        // Pointers were compared, so two records with the same audioName count as different
        // commentaries. Nothing is loaded again on this path: the source keeps its clip.
        engine::log::info("trying to play audio");
        if (source && source->isPlaying()) {
            source->pause();
            return;
        }
        openAudioPanel();
        if (source) source->play();  // from where the pause left it
        return;
    } else {
        // Another commentary is current.
        unloadCommentary();
        if (source) source->stop();
        makeCurrent();
    }

    // A missing player or source does not end the function: the record stays current and
    // openAudioPanel() is still called.
    AudioPlayerManager* player = AudioPlayerManager::instance.get();
    if (!player) {
        engine::log::error("panorama: no audio player (AudioPlayerManager) in this scene: the commentary '" +
                           currentPlayingMedia->audioName + "' is not played (" + typeName() + " " +
                           object().name + ")");
    } else if (!source) {
        engine::log::error("panorama: the main camera has no AudioSource: the commentary '" +
                           currentPlayingMedia->audioName + "' is not played");
    } else {
        // If no clip comes back the source is left without one, and the test before play() skips
        // it.
        source->setClip(player->getAudioFromArchive(currentPlayingMedia->audioName));
    }
    openAudioPanel();
    if (Data360Manager::gearBuild) showAudioPictos();
    if (source && source->clip()) source->play();
}

void PictoManagerOld::playQuizz() {
    engine::log::info(" clicking on quizz");
    if (hasAudio(currentPlayingMedia)) {
        stopMainAudio();
        unloadCommentary();
        isAudioPanelVisible = false;
    }
    // Set before the question is checked, so a record without one still replaces the current
    // media, with any commentary already stopped.
    currentPlayingMedia = pictoMedia;
    if (!pictoMedia || pictoMedia->quizz.empty()) {
        engine::log::error("panorama: the quiz player " + object().name + " has no question");
        return;
    }
    // The first question alone picks the panel: a record with a PHOTO then a TEXTE opens the photo
    // quiz.
    switch (pictoMedia->quizz.front().quizzType) {
        case Quizz::Type::PHOTO:
            if (QuizzManager* quiz = quizManagerFor(*this)) quiz->InitialisePhoto();
            if (UiHub* hub = uiHubFor("the photo quiz", typeName(), *this)) hub->ShowQuizzPhoto();
            break;
        case Quizz::Type::TEXTE:
            if (QuizzManager* quiz = quizManagerFor(*this)) quiz->InitialiseTexte();
            if (UiHub* hub = uiHubFor("the text quiz", typeName(), *this)) hub->ShowQuizzTexte();
            break;
        case Quizz::Type::MISTAKE:
            if (UiHub* hub = uiHubFor("the spot-the-differences game", typeName(), *this))
                hub->ShowQuizzMistake();
            break;
        case Quizz::Type::none:
            break;
    }
}

// Looks at direct children only. Each is made active, button or not; for a text or slideshow
// button without content it is the image that is switched off, so the object is active but its
// image is not drawn.
void PictoManagerOld::showAudioPictos() {
    engine::Transform& self = transform();
    for (std::size_t i = 0; i < self.childCount(); ++i) {
        engine::SceneObject& child = self.child(i)->object();
        const PictoManagerOld* button = child.getComponent<PictoManagerOld>();
        engine::Image* image = child.getComponent<engine::Image>();
        if (button && button->PictoType == Type::VR_TEXTE) {
            // The text comes from this player's own record, the slides from the current one; after
            // makeCurrent() in playAudio() the two are the same.
            const bool withText = pictoMedia && !pictoMedia->texte.empty();
            engine::log::debug(withText ? "enabling texte " + child.name : std::string("not enabling texte"));
            if (image) image->setEnabled(withText);
        } else if (button && button->PictoType == Type::VR_DIAPO) {
            engine::log::debug("1");
            const bool withSlides = currentPlayingMedia && !currentPlayingMedia->diapoImage.empty();
            if (!withSlides) engine::log::debug("2");
            if (image) image->setEnabled(withSlides);
        }
        child.setActive(true);
    }
}

void PictoManagerOld::bind() {
    // PictoType is read by the names in typeNames(), so renaming an entry there breaks the scenes
    // and templates that use it.
    engine::Registry::add<PictoManagerOld>("PictoManagerOld", "Behaviour")
        .field("PictoType", &PictoManagerOld::PictoType, typeNames())
        .record("pictoMedia", &PictoManagerOld::pictoMedia, mediaFields())
        .field("poiIndex", &PictoManagerOld::poiIndex)
        .field("disableTime", &PictoManagerOld::disableTime)
        .op("Play", &PictoManagerOld::Play)
        .op("showAudioPictos", &PictoManagerOld::showAudioPictos);
}
