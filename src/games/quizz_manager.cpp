/*
 * Shows the current question of the playing media on a photo panel or a text panel, then judges
 * the visitor's choice and opens the answer panel. InitialisePhoto or InitialiseTexte prepares the
 * panel first; CheckAnswer or CheckTextAnswer later colours the answers and hands the result texts
 * to showResult. Each of these four asks currentQuizz for the question and textsOf for its wording
 * again, so the question itself is not kept between calls. Photo answers count from 0 and text
 * answers from 1, and correctAnswer is read in the numbering of the panel in use.
 */
#include "games/quizz_manager.h"

#include "content/active_tags.h"
#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/legacy_player.h"
#include "games/answer.h"
#include "games/score_manager.h"
#include "media/on_click_functions.h"
#include "platform/assets/sprite.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"

#include <algorithm>
#include <memory>
#include <string>

engine::Ref<QuizzManager> QuizzManager::_instance;

namespace {

constexpr engine::Color kRight{0, 1, 0, 1};
constexpr engine::Color kWrong{1, 0, 0, 1};

// How the quiz names a question in its log lines.
std::string described(const Quizz& q) {
    // The archive name comes first because it identifies a photo quiz; a text quiz is named by its
    // question.
    if (!q.archiveName.empty()) return "the photo quiz " + q.archiveName;
    return "the quiz \"" + q.question + "\"";
}

// Records a solved quiz under its score flag. Without a ScoreManager the win is still shown to the
// visitor, but the flag is only logged as lost.
void setFlag(std::int32_t index, const Quizz& q) {
    if (ScoreManager* score = ScoreManager::instance.get()) {
        score->setGameDone(index);
        return;
    }
    engine::log::error("games: " + described(q) + " is solved but no ScoreManager keeps the score: flag " +
                       std::to_string(index) + " is lost");
}

// The texts of a question in the visit's language: from its document when it
// names one (the question, the answers in order, the result texts), else as
// the record writes them.
struct QuestionTexts {
    std::string question;
    engine::Origin questionOrigin;
    std::vector<std::string> answers;
    std::vector<engine::Origin> answerOrigins;
    Kovra::XElement right, wrong;  // empty: the built-in result texts
};

// Starts from the record's own texts and replaces them piece by piece with what the document
// supplies for the active tags. A document that lacks the question can therefore still supply the
// answers, and the reverse. The tags are read on each call, so a result is worded for the tags
// active when the answer is judged.
QuestionTexts textsOf(const Quizz& q) {
    using Kovra::XMLfunctions;
    // answerOrigins starts empty and is filled only from the document, so its size also tells
    // callers whether the answers came from there.
    QuestionTexts t{q.question, {}, q.answers, {}, {}, {}};
    if (q.document.empty()) return t;
    const Kovra::XElement root = Kovra::XElement::root(XMLfunctions::getXDocumentAtPath(q.document));
    if (!root) return t;  // the reader named the file
    const std::vector<std::string> tags = Kovra::activeTags();
    if (const Kovra::XElement e = XMLfunctions::GetFirstChildElement(root, "question", tags)) {
        t.question = Kovra::contentMarkup(Kovra::trimmedText(e.value()));
        t.questionOrigin = e.origin();
    } else {
        engine::log::error("games: " + q.document + " has no \"question\" for the current tags (" +
                           Data360Manager::langue + "): the quiz shows the scene's own");
    }
    const std::vector<Kovra::XElement> answers = XMLfunctions::GetChildsElements(root, "reponse", tags);
    if (!answers.empty()) {
        // Document answers replace the record's list as a whole. Mixing the two would shift the
        // positions that correctAnswer refers to.
        t.answers.clear();
        for (const Kovra::XElement& a : answers) {
            t.answers.push_back(Kovra::contentMarkup(Kovra::trimmedText(a.value())));
            t.answerOrigins.push_back(a.origin());
        }
    }
    t.right = XMLfunctions::GetFirstChildElement(root, "juste", tags);
    t.wrong = XMLfunctions::GetFirstChildElement(root, "faux", tags);
    return t;
}

void openAnswerPanel() {
    if (OnClickFunctions* hub = OnClickFunctions::instance.get())
        hub->ShowQuizzAnswer();
    else
        engine::log::error(
            "games: the quiz has no UI hub (OnClickFunctions) in the scene: its answer panel stays shut");
}

}  // namespace

void QuizzManager::onCreate() {
    // The manager already registered wins; a newcomer removes its whole object, not just this
    // component.
    if (_instance && _instance.get() != this) {
        engine::destroy(&object());
        return;
    }
    _instance = this;
}

void QuizzManager::onDestroy() {
    // The newcomer that onCreate turned away must leave the reference to the survivor alone.
    if (_instance.get() == this) _instance = nullptr;
}

// Finds the first question of the playing media not yet marked as answered. The pointer leads into
// the media's own list, so it holds only while that list is unchanged; callers use it within one
// call and do not store it. Null means no media, no questions or none left, and callers then stop
// or skip their work.
Quizz* QuizzManager::currentQuizz() const {
    const std::shared_ptr<Media>& media = LegacyPlayer::currentPlayingMedia;
    if (!media) {
        engine::log::warning("currentplayingmedia or currentplayingmedia quizz is null");
        return nullptr;
    }
    for (Quizz& q : media->quizz)
        if (!q.isAnswered) return &q;
    // Tells a media without questions, which is worth a warning, from one whose questions are all
    // answered, which is normal.
    if (media->quizz.empty())
        engine::log::warning("currentplayingmedia or currentplayingmedia quizz is null");
    else
        engine::log::info(" all quizz question are answered");
    return nullptr;
}

void QuizzManager::InitialisePhoto() {
    // Cleared before the question is looked up, so the green and red of an earlier answer go away
    // even when no question is left.
    for (const engine::Ref<engine::Image>& frame : outline)
        if (engine::Image* image = frame.get()) image->color = engine::Color::clear();
    if (const Quizz* q = currentQuizz()) {
        const std::string file = q->archiveName + ".assetbundle";
        if (q->archiveName.empty()) {
            engine::log::error("games: " + described(*q) +
                               " names no picture archive (archiveName): its answers show no picture");
            // Drops the previous question's archive, so that setPictures below empties the buttons
            // instead of showing old pictures.
            currentArchive.reset();
        } else {
            // The content folder's path check refuses a name that leaves it and
            // names the file when it is missing or damaged.
            currentArchive = engine::AssetArchive::openFromContent(file);
            if (currentArchive) {
                auto& toUnload = Data360Manager::AssetToUnload;
                // Compares the underlying shared object, not the name, so showing the same open
                // archive again does not list it twice.
                const bool listed = std::any_of(toUnload.begin(), toUnload.end(), [&](const auto& a) {
                    return a.shared() == currentArchive.shared();
                });
                if (!listed) toUnload.push_back(currentArchive);
            }
        }
        // These checks only log, and the panel is filled in either case. The valid range comes
        // from the number of frames: with three of them, correctAnswer must be 0 to 2.
        if (outline.empty() && buttonPictures.empty())
            engine::log::error("games: " + described(*q) +
                               " has no answers: the photo panel shows no picture or frame");
        else if (q->correctAnswer < 0 || static_cast<std::size_t>(q->correctAnswer) >= outline.size())
            engine::log::error(
                "games: " + described(*q) + " names answer " + std::to_string(q->correctAnswer) +
                " as right, but the panel shows answers 0 to " +
                std::to_string(static_cast<long>(outline.size()) - 1) + " only: no answer can win");
        setPictures(currentArchive);
        const QuestionTexts texts = textsOf(*q);
        if (engine::Text* label = question.get()) label->setText(texts.question, texts.questionOrigin);
        // The test is on answerOrigins, not answers, so a label gets text only from the document.
        // When the answers come from the record, or there are fewer of them than labels, the
        // remaining labels are blanked rather than left with an earlier question's words.
        for (std::size_t k = 0; k < answerLabels.size(); ++k)
            if (engine::Text* label = answerLabels[k].get())
                label->setText(k < texts.answerOrigins.size() ? texts.answers[k] : std::string(),
                               k < texts.answerOrigins.size() ? texts.answerOrigins[k] : engine::Origin{});
    }
    engine::log::info("initialising");
}

void QuizzManager::setPictures(const engine::AssetRef<engine::AssetArchive>& archive) {
    // A picture the archive lacks is one line from the archive; its answer
    // shows no picture.
    engine::AssetArchive* a = archive.get();
    // Pictures are looked up by position: button 0 takes the sprite named "0", button 1 the one
    // named "1". With no archive each button receives an empty sprite, which removes the previous
    // picture.
    for (std::size_t k = 0; k < buttonPictures.size(); ++k)
        if (engine::Image* image = buttonPictures[k].get())
            image->sprite =
                a ? a->loadAsset<engine::Sprite>(std::to_string(k)) : engine::AssetRef<engine::Sprite>();
}

void QuizzManager::InitialiseTexte() {
    // Emptied before any early return, so CheckTextAnswer cannot colour buttons of an earlier
    // question.
    quizzTextAnswers.clear();
    Quizz* q = currentQuizz();
    if (!q) return;
    const QuestionTexts texts = textsOf(*q);
    if (engine::Text* label = quizTextQuestion.get()) label->setText(texts.question, texts.questionOrigin);
    engine::Transform* panel = quizzTexteButtonPanel.get();
    if (panel) {
        // The children are collected first because destroying them while walking the panel by
        // index would change the count and positions under the loop.
        std::vector<engine::SceneObject*> earlier;
        for (std::size_t i = 0; i < panel->childCount(); ++i) earlier.push_back(&panel->child(i)->object());
        // Removed at once rather than later, so the old buttons do not share the panel with the
        // new ones made below.
        for (engine::SceneObject* o : earlier) engine::destroyNow(o);
    }
    if (texts.answers.empty()) {
        engine::log::error("games: " + described(*q) +
                           " has no answers: the text panel shows the question alone");
        return;
    }
    // Text answers count from 1: with four answers, correctAnswer must be 1 to 4. A value outside
    // is only logged, and the buttons are still built.
    if (q->correctAnswer < 1 || static_cast<std::size_t>(q->correctAnswer) > texts.answers.size())
        engine::log::error("games: " + described(*q) + " names answer " + std::to_string(q->correctAnswer) +
                           " as right, but it has answers 1 to " + std::to_string(texts.answers.size()) +
                           " only: no answer can win");
    engine::ObjectTemplate* button = quizzTexteButtonTemplate.get();
    if (!panel || !button) {
        engine::log::error(
            std::string("games: the quiz manager ") + object().name + " has no " +
            (!panel ? "answer panel (quizzTexteButtonPanel)" : "answer template (quizzTexteButtonTemplate)") +
            ": the text answers are not shown");
        return;
    }
    for (std::size_t b = 0; b < texts.answers.size(); ++b) {
        engine::SceneObject* made = button->instantiate(&panel->object());
        if (!made) continue;
        // Answers taken from the record have no origin, so an empty one goes with them.
        if (auto* label = made->getComponentInChildren<engine::Text>(true))
            label->setText(texts.answers[b],
                           b < texts.answerOrigins.size() ? texts.answerOrigins[b] : engine::Origin{});
        // The number is the position plus one: the first button carries 1, the same numbering that
        // CheckTextAnswer compares with correctAnswer.
        if (auto* answer = made->getComponentInChildren<Answer>(true))
            answer->answerID = static_cast<std::int32_t>(b + 1);
        else
            engine::log::error("games: the quiz's answer template carries no Answer: answer " +
                               std::to_string(b + 1) + " cannot be chosen");
        quizzTextAnswers.emplace_back(made);
    }
}

// Judges a photo answer by its position from 0. The frames are coloured first, the right one green
// and the others red whatever was chosen, then the score flag is set on a win and the result
// shown.
void QuizzManager::CheckAnswer(std::int32_t answer) {
    const Quizz* q = currentQuizz();
    if (!q) return;
    for (std::size_t i = 0; i < outline.size(); ++i)
        if (engine::Image* image = outline[i].get())
            image->color = static_cast<std::int32_t>(i) == q->correctAnswer ? kRight : kWrong;
    // Uses the longer of the two lists, since a panel may have more pictures than frames or the
    // reverse. It only logs; the choice is still judged below.
    if (answer < 0 || static_cast<std::size_t>(answer) >= std::max(outline.size(), buttonPictures.size()))
        engine::log::error("games: the answer " + std::to_string(answer) + " chosen in " + described(*q) +
                           " is not one of its " + std::to_string(outline.size()) + " answers");
    // The wrong-answer wording is the default, and a right answer overwrites both languages.
    std::string french = "Mauvaise réponse...";
    std::string english = "Wrong Answer...";
    if (answer == q->correctAnswer) {
        // Flags depend on the archive name: both names of the first quiz set flag 2 and "Quizz2"
        // sets flag 4. Any other photo quiz can be won but sets no flag.
        if (q->archiveName == "Quizz1" || q->archiveName == "Quizz1_EN") setFlag(2, *q);
        if (q->archiveName == "Quizz2") {
            setFlag(4, *q);
            engine::log::info(" photo is done !!!");
        }
        engine::log::info("langage is : " + Data360Manager::langue);
        french =
            "Bravo ! \n Pommes de terre et haricots verts n\u2019étaient pas connus au Moyen-âge. C\u2019est "
            "pourquoi on "
            "ne peut les trouver dans notre Hortus.";
        english =
            "Well done ! \n Potatoes and green beans were not known in Middle Ages. That's why they can't be "
            "found in "
            "our Hortus.";
    }
    const QuestionTexts texts = textsOf(*q);
    showResult(answer == q->correctAnswer ? texts.right : texts.wrong, french, english);
}

// Judges the number in userAnswer, which must be set before the call. Unlike photo quizzes, the
// score flag comes from the question itself (scoreInt), so a new text quiz needs no change here.
void QuizzManager::CheckTextAnswer() {
    const Quizz* q = currentQuizz();
    if (!q) return;
    // Index i is the button's place from 0 while correctAnswer counts from 1, hence the added one:
    // for correctAnswer 2 the button at index 1 turns green.
    for (std::size_t i = 0; i < quizzTextAnswers.size(); ++i)
        if (engine::SceneObject* button = quizzTextAnswers[i].get())
            if (auto* image = button->getComponent<engine::Image>())
                image->color = static_cast<std::int32_t>(i + 1) == q->correctAnswer ? kRight : kWrong;
    const QuestionTexts texts = textsOf(*q);
    if (userAnswer < 1 || static_cast<std::size_t>(userAnswer) > texts.answers.size())
        engine::log::error("games: the answer " + std::to_string(userAnswer) + " chosen in " + described(*q) +
                           " is not one of its " + std::to_string(texts.answers.size()) + " answers");
    std::string french = "Mauvaise réponse...";
    std::string english = "Wrong answer...";
    if (userAnswer == q->correctAnswer) {
        setFlag(q->scoreInt, *q);
        french = "Bravo !";
        english = "Well done !";
    }
    showResult(userAnswer == q->correctAnswer ? texts.right : texts.wrong, french, english);
}

// Prefers the document's result text and falls back on the built-in sentences, where "EN" selects
// English and any other language French. The panel opens last, once its label is written, and
// opens even when there is no label.
void QuizzManager::showResult(const Kovra::XElement& fromDocument, const std::string& french,
                              const std::string& english) {
    if (engine::Text* label = questionResult.get()) {
        if (fromDocument)
            label->setText(Kovra::contentMarkup(Kovra::trimmedText(fromDocument.value())),
                           fromDocument.origin());
        else
            label->text = Data360Manager::langue == "EN" ? english : french;
    }
    openAnswerPanel();
}

void QuizzManager::bind() {
    engine::RunState::add(_instance);
    engine::Registry::add<QuizzManager>("QuizzManager", "Behaviour")
        .field("userAnswer", &QuizzManager::userAnswer)
        .field("buttonPictures", &QuizzManager::buttonPictures)
        .field("outline", &QuizzManager::outline)
        .field("answerLabels", &QuizzManager::answerLabels)
        .field("question", &QuizzManager::question)
        .field("quizTextQuestion", &QuizzManager::quizTextQuestion)
        .field("questionResult", &QuizzManager::questionResult)
        .field("quizzTexteButtonTemplate", &QuizzManager::quizzTexteButtonTemplate)
        .field("quizzTexteButtonPanel", &QuizzManager::quizzTexteButtonPanel)
        .op("InitialisePhoto", &QuizzManager::InitialisePhoto)
        .op("InitialiseTexte", &QuizzManager::InitialiseTexte)
        .op("CheckAnswer", &QuizzManager::CheckAnswer)
        .op("CheckTextAnswer", &QuizzManager::CheckTextAnswer);
}
