/*
 * Builds the tables that tie scene names to the members of the media records. Each RecordFields
 * function describes one struct, and mediaFields() nests the tables of the quiz and the captions
 * inside its own. The two name lists translate the enumerations, so mediaType="QUIZZ" becomes
 * PictoOld::Type::QUIZZ.
 */
#include "core/media_record.h"

#include "platform/assets/sprite.h"

const std::vector<std::pair<std::string, PictoOld::Type>>& pictoOldTypeNames() {
    using T = PictoOld::Type;
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. A new enumerator needs a row here before scenes can name it.
    static const std::vector<std::pair<std::string, T>> names = {{"EPOQUE_TRANSITION", T::EPOQUE_TRANSITION},
                                                                 {"AUDIO", T::AUDIO},
                                                                 {"VR_MENU", T::VR_MENU},
                                                                 {"DIAPO", T::DIAPO},
                                                                 {"VIDEO", T::VIDEO},
                                                                 {"QUIZZ", T::QUIZZ},
                                                                 {"none", T::none}};
    return names;
}

const std::vector<std::pair<std::string, Quizz::Type>>& quizzTypeNames() {
    using T = Quizz::Type;
    // Has a row for each enumerator, "none" included, so a scene can also write the default out in
    // full.
    static const std::vector<std::pair<std::string, T>> names = {
        {"PHOTO", T::PHOTO}, {"TEXTE", T::TEXTE}, {"MISTAKE", T::MISTAKE}, {"none", T::none}};
    return names;
}

engine::RecordFields<ImageInfos> imageInfosFields() {
    engine::RecordFields<ImageInfos> f;
    f.field("imageTitles", &ImageInfos::imageTitles)
        .field("imageLegendes", &ImageInfos::imageLegendes)
        .field("imageCredits", &ImageInfos::imageCredits);
    return f;
}

engine::RecordFields<Quizz> quizzFields() {
    // Only members listed here are bound to a name; one added to Quizz needs its own line.
    // Returned by value, as a fresh table on each call.
    engine::RecordFields<Quizz> f;
    f.field("isAnswered", &Quizz::isAnswered)
        .field("quizzType", &Quizz::quizzType, quizzTypeNames())
        .field("correctAnswer", &Quizz::correctAnswer)
        .field("question", &Quizz::question)
        .field("scoreInt", &Quizz::scoreInt)
        .field("answers", &Quizz::answers)
        .field("archiveName", &Quizz::archiveName)
        .field("document", &Quizz::document);
    return f;
}

// The video clip is left out: its asset type belongs to the video library,
// and no template of the guide sets one.
engine::RecordFields<Media> mediaFields() {
    // Lists of plain values go through field(), while quizz and infos hold structs and go through
    // record() with their own tables.
    engine::RecordFields<Media> f;
    f.field("audioName", &Media::audioName)
        .field("audioTitle", &Media::audioTitle)
        .field("diapoAsset", &Media::diapoAsset)
        .record("quizz", &Media::quizz, quizzFields())
        .field("diapoImage", &Media::diapoImage)
        .field("imageTexte", &Media::imageTexte)
        .record("infos", &Media::infos, imageInfosFields())
        .field("texte", &Media::texte)
        .field("mediaPath", &Media::mediaPath)
        .field("isAudioTexteImage", &Media::isAudioTexteImage)
        .field("isDiapoWithText", &Media::isDiapoWithText)
        .field("mediaType", &Media::mediaType, pictoOldTypeNames());
    return f;
}
