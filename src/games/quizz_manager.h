#pragma once
// The quiz: one multiple-choice question at a time, taken from the current
// media of the legacy picto player (its `quizz` list; the first question not
// yet answered). A photo quiz shows the answer pictures of an asset archive
// ("<archiveName>.assetbundle" in the content folder, sprites "0", "1", …)
// behind frames; a text quiz makes one button per answer from a template. Once
// the visitor has chosen, every answer is coloured (the right one green, the
// others red), the result text is written in the visit's language and the
// answer panel opens; a right answer sets its score flag: 2 for the photo quiz
// "Quizz1" or "Quizz1_EN", 4 for "Quizz2", the question's `scoreInt` for a text
// quiz.
//
// A question that names a document (`document`, a content path) takes its
// texts from it in the visit's language, chosen by the tags like every content
// text: "question", the answers as "reponse" elements in display order, and
// the result texts "juste" (right) and "faux" (wrong); what the document lacks
// comes from the record and the built-in French and English result texts.
//
//   <quizz>
//     <groupe tags="FR"><question>Combien de tours ?</question>
//       <reponse>Deux</reponse><reponse>Quatre</reponse>
//       <juste>Bravo !</juste><faux>Mauvaise réponse...</faux></groupe>
//     <groupe tags="EN">…</groupe>
//   </quizz>
//
//   <object name="Quiz">
//     <QuizzManager question="#photoQuestion/Text" quizTextQuestion="#textQuestion/Text"
//                   questionResult="#result/Text"
//                   quizzTexteButtonTemplate="content:ui/quiz_answer.template.xml"
//                   quizzTexteButtonPanel="#answers/Transform">
//       <buttonPictures><item>#pic0/Image</item>…</buttonPictures>
//       <outline><item>#frame0/Image</item>…</outline>
//     </QuizzManager>
//   </object>
//
// Content that cannot be shown as written (a question without answers, a right
// answer that is not one of them, a missing picture) is one log line; the rest
// of the quiz goes on.

#include "core/media_record.h"
#include "core/xml_element.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/object_template.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <string>
#include <vector>

class QuizzManager : public engine::Behaviour {
public:
    static engine::Ref<QuizzManager> _instance;
    static QuizzManager* Instance() { return _instance.get(); }

    // The first unanswered question of the current media; null (and a line)
    // when there is none.
    Quizz* currentQuizz() const;

    // The answer number last chosen in a text quiz.
    std::int32_t userAnswer = 0;
    // The answer pictures of the photo quiz, loaded by InitialisePhoto; the UI
    // hub unloads them after the photo panel closes.
    engine::AssetRef<engine::AssetArchive> currentArchive;
    std::vector<engine::Ref<engine::Image>> buttonPictures;
    std::vector<engine::Ref<engine::Image>> outline;
    // The caption of each photo answer, same order as `buttonPictures`: the
    // document's answers ("reponse") in the visit's language; none is needed.
    std::vector<engine::Ref<engine::Text>> answerLabels;
    engine::Ref<engine::Text> question;
    engine::Ref<engine::Text> quizTextQuestion;
    engine::Ref<engine::Text> questionResult;
    engine::AssetRef<engine::ObjectTemplate> quizzTexteButtonTemplate;
    engine::Ref<engine::Transform> quizzTexteButtonPanel;

    void InitialisePhoto();
    void InitialiseTexte();
    void setPictures(const engine::AssetRef<engine::AssetArchive>& archive);
    void CheckAnswer(std::int32_t answer);
    void CheckTextAnswer();

    // The text answer buttons of the last InitialiseTexte, in answer order.
    const std::vector<engine::Ref<engine::SceneObject>>& textAnswers() const { return quizzTextAnswers; }

    void onCreate() override;
    void onDestroy() override;
    static void bind();

private:
    std::vector<engine::Ref<engine::SceneObject>> quizzTextAnswers;
    // The document's result text when the question's document has one for the
    // current tags, else the built-in French or English one.
    void showResult(const Kovra::XElement& fromDocument, const std::string& french,
                    const std::string& english);
};
