#pragma once
// The legacy picto player: one component whose type, set in a template or a
// scene, decides what a tap does, and whose media record says what it plays.
// It is still the one that plays commentaries: the audio picto on the same
// object hands it the record it built. It also drives the headset's buttons
// (period menu, slideshow pages, close buttons) and the quiz and slideshow
// entries of media records. Its shared values (the current media, the open
// panels) are those of LegacyPlayer.
//
//   <object name="pictoAudio">
//     <PictoAudio/>
//     <PictoManagerOld PictoType="AUDIO"/>
//   </object>
//   <object name="Quiz">
//     <PictoManagerOld PictoType="QUIZZ">
//       <pictoMedia><quizz><item quizzType="PHOTO" archiveName="quiz1"
//       correctAnswer="2"/></quizz></pictoMedia>
//     </PictoManagerOld>
//   </object>
//
// An AUDIO tap plays the commentary on the main audio source; a second tap on
// the playing one pauses it, a third resumes it, and a tap on another audio
// picto switches commentaries. A VIDEO tap opens the scene's video panel and
// plays the record's mediaPath (a path in the content folder) there.

#include "core/legacy_player.h"
#include "platform/ui/pointer_events.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class PictoManagerOld : public LegacyPlayer, public engine::TapHandler {
public:
    enum class Type {
        EPOQUE_TRANSITION = 0,
        AUDIO = 1,
        QUIZZ = 2,
        VR_MENU = 3,
        PLAYPAUSE = 4,
        STOP = 5,
        POI = 6,
        DIAPO = 7,
        VR_DIAPO = 8,
        VR_TEXTE = 9,
        BOUTON_FERMER_TEXTE_VR = 10,
        BOUTON_FERMER_DIAPO_VR = 11,
        BOUTON_SUIVANT_DIAPO_VR = 12,
        BOUTON_PRECEDENT_DIAPO_VR = 13,
        VIDEO = 14,
        none = 15
    };

    // What a tap does.
    Type PictoType = Type::none;
    // The media of this player: set by the audio picto or in the scene.
    std::shared_ptr<Media> pictoMedia;
    // The POI a POI player opens.
    std::int32_t poiIndex = 0;
    // The countdown, in seconds, after which disablePicto is cleared.
    float disableTime = 2;

    void onFrame() override;
    void onTap(engine::PointerEvent& e) override;

    // Acts according to PictoType; the gaze pointer of the headset calls it too.
    void Play();
    // Headset build: shows the child buttons of the current commentary (its
    // text and slideshow buttons, when it has them).
    void showAudioPictos();

    static const std::vector<std::pair<std::string, Type>>& typeNames();
    static void bind();

private:
    void playAudio();
    void playQuizz();
    // Unloads the archive of the commentary loaded last, with its clip.
    static void unloadCommentary();
    // The player's media becomes the current one, its title the audio bar's.
    void makeCurrent();
    void openAudioPanel();
    // The video of the media record (its mediaPath) on the video panel.
    void playVideo();
    void stopMainAudio();
    std::string typeName() const;
};
