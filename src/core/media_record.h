#pragma once
// The media record that the legacy picto player passes around, with its
// slideshow captions and its quiz questions: plain data, filled in scenes and
// templates or by the audio picto. Records are shared, not copied: the current
// media of the legacy player is the very record of the picto that played it,
// so they are held by shared pointer.
//
//   <PictoManagerOld PictoType="QUIZZ">
//     <pictoMedia mediaType="QUIZZ">
//       <quizz><item quizzType="TEXTE" question="..." correctAnswer="2" answers="a;b;c"/></quizz>
//     </pictoMedia>
//   </PictoManagerOld>

#include "core/poi_records.h"
#include "platform/engine/asset.h"
#include "platform/engine/registry.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class Sprite;
class VideoClip;
}  // namespace engine

// Title, legend and credit of each slideshow page, three lists of one length.
struct ImageInfos {
    std::vector<std::string> imageTitles;
    std::vector<std::string> imageLegendes;
    std::vector<std::string> imageCredits;
};

// One quiz question.
struct Quizz {
    enum class Type { PHOTO = 0, TEXTE = 1, MISTAKE = 2, none = 3 };

    // Answered questions are skipped by the quiz.
    bool isAnswered = false;
    Type quizzType = Type::none;
    // 0-based for a photo quiz, 1-based for a text quiz.
    std::int32_t correctAnswer = 0;
    std::string question;
    // The score flag a right text answer sets; -1 for none.
    std::int32_t scoreInt = -1;
    std::vector<std::string> answers;
    // The archive of a photo quiz's pictures.
    std::string archiveName;
    // The content document of the question's texts in every language (the
    // quiz reads question, answers and result texts from it); empty: the
    // texts above, as written.
    std::string document;
};

struct Media {
    // The audio archive; empty when the media has no audio.
    std::string audioName;
    // The title of the audio bar.
    std::string audioTitle;
    // The slideshow archive of the carousel; empty when there is none.
    std::string diapoAsset;
    engine::AssetRef<engine::VideoClip> video;
    std::vector<Quizz> quizz;
    std::vector<engine::AssetRef<engine::Sprite>> diapoImage;
    // One text per carousel page.
    std::vector<std::string> imageTexte;
    ImageInfos infos;
    std::string texte;
    std::string mediaPath;
    bool isAudioTexteImage = false;
    bool isDiapoWithText = false;
    PictoOld::Type mediaType = PictoOld::Type::none;

    bool hasAudio() const { return !audioName.empty(); }
};

// The names scenes write for the enumerations.
const std::vector<std::pair<std::string, PictoOld::Type>>& pictoOldTypeNames();
const std::vector<std::pair<std::string, Quizz::Type>>& quizzTypeNames();

// The field tables of the records, for the components that hold them.
engine::RecordFields<ImageInfos> imageInfosFields();
engine::RecordFields<Quizz> quizzFields();
engine::RecordFields<Media> mediaFields();
