// The quiz and the number lock: the answers coloured right and wrong, the
// result texts in the visit's language, the score flags a right answer sets,
// the answer panel also for an answer tapped right after the quiz opened,
// the text buttons made per answer, the lock's combination formed by the wheels'
// places; and content that cannot be shown as written, one line each while the
// rest of the quiz goes on.
#include "media_test_support.h"

#include "core/legacy_player.h"
#include "core/tag_manager.h"
#include "games/answer.h"
#include "games/quizz_manager.h"
#include "games/quizz_number.h"
#include "games/register_games_types.h"
#include "games/score_manager.h"
#include "media/on_click_functions.h"
#include "platform/assets/sprite.h"
#include "platform/engine/scene_reader.h"
#include "platform/ui/animator.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using mediatest::picturePng;

// The check paints the right answer's frame green and the others red. Colours are compared
// exactly, alpha included.
constexpr engine::Color kGreen{0, 1, 0, 1};
constexpr engine::Color kRed{1, 0, 0, 1};

// Template for one text answer. The quiz numbers the Answer on the root and colours the Image
// beside it, while the answer's words go to the Text of the child Label, so tests look for the
// Text among the children.
constexpr const char* kAnswerButton = R"(<prefab><object name="AnswerButton">
  <RectTransform/><Image/><Answer/>
  <object name="Label"><RectTransform/><Text/></object>
</object></prefab>)";

// The ids connect the managers to the objects they drive, so renaming one breaks its "#"
// references. Pic1 and OpenPhotoQuiz have fixed places and a Button because tests tap them; Pic0
// and Pic2 are reached by calling their Answer directly. The wheels stand in the order 2, 0, 1 so
// that reading them in scene order would give a different number than reading them by
// numberPosition.
constexpr const char* kScene = R"(
<scene name="Pano360">
  <object name="Managers"><TagManager/></object>
  <object name="EventSystem"><EventSystem/></object>
  <object name="Canvas" id="canvas">
    <Canvas renderMode="overlay" referenceResolution="1920 1080"/>
    <RectTransform anchorMin="0 0" anchorMax="1 1"/>
    <Animator/>
    <OnClickFunctions canvas="#canvas" pictoCanvas="#pictos" loaderCanvas="#loader"/>
    <object name="Question" id="question"><RectTransform/><Text/></object>
    <object name="TextQuestion" id="textQuestion"><RectTransform/><Text/></object>
    <object name="Result" id="result"><RectTransform/><Text/></object>
    <object name="Answers" id="answers"><RectTransform/></object>
    <object name="Pic0" id="pic0"><RectTransform/><Image/><Answer answerID="0"/></object>
    <object name="Pic1" id="pic1"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="400 100" sizeDelta="100 100"/>
      <Image/><Answer answerID="1"/>
      <Button><onClick><call target="#pic1" method="Answer.checkThisAnswer"/></onClick></Button></object>
    <object name="OpenPhotoQuiz"><RectTransform anchorMin="0 0" anchorMax="0 0" anchoredPosition="100 100" sizeDelta="100 100"/>
      <Image/><Button><onClick>
        <call target="#quiz" method="QuizzManager.InitialisePhoto"/>
        <call target="#canvas" method="OnClickFunctions.ShowQuizzPhoto"/>
      </onClick></Button></object>
    <object name="Pic2" id="pic2"><RectTransform/><Image/><Answer answerID="2"/></object>
    <object name="Frame0" id="frame0"><RectTransform/><Image/></object>
    <object name="Frame1" id="frame1"><RectTransform/><Image/></object>
    <object name="Frame2" id="frame2"><RectTransform/><Image/></object>
  </object>
  <object name="Quiz" id="quiz">
    <QuizzManager question="#question/Text" quizTextQuestion="#textQuestion/Text" questionResult="#result/Text"
                  quizzTexteButtonTemplate="content:ui/answer.prefab" quizzTexteButtonPanel="#answers/Transform">
      <buttonPictures><item>#pic0/Image</item><item>#pic1/Image</item><item>#pic2/Image</item></buttonPictures>
      <outline><item>#frame0/Image</item><item>#frame1/Image</item><item>#frame2/Image</item></outline>
    </QuizzManager>
  </object>
  <object name="Score"><ScoreManager flagCount="5"/></object>
  <object name="Lock">
    <QuizzNumberSelection numberToFind="147" OnWinTagToAdd="poi3unlocked;cadenas_ouvert"/>
    <object name="WheelA"><QuizzNumber numberPosition="2"/></object>
    <object name="WheelB"><QuizzNumber numberPosition="0"/></object>
    <object name="WheelC"><QuizzNumber numberPosition="1"/></object>
  </object>
  <object name="Pictos" id="pictos"><Animator/></object>
  <object name="Loader" id="loader"><Animator/></object>
</scene>)";

// Each test gets a fresh scene with a photo panel, a text panel, a score of five flags and the
// lock. The question under test comes from LegacyPlayer::currentPlayingMedia, so a test calls
// current() first and then an Initialise method.
class Quiz : public mediatest::MediaScene {
protected:
    // The order matters: the game types must be known before a scene that names them loads, and
    // the prefab and the archive must be on disk before a quiz asks for them.
    void SetUp() override {
        MediaScene::SetUp();
        registerGamesTypes();
        write("ui/answer.prefab", kAnswerButton);
        std::vector<engine::assets::ArchiveEntry> pictures;
        // Pictures are named after the answer they belong to, counted from 0: 0.png goes to Pic0,
        // 2.png to Pic2.
        for (const char* name : {"0", "1", "2"})
            pictures.push_back({std::string(name) + ".png", picturePng(8, 8)});
        ASSERT_TRUE(engine::assets::writeArchive(dir_.file("Quizz2.assetbundle"), pictures));
        ASSERT_TRUE(h().loadSceneText(kScene));
        // One frame runs before the manager instances are read.
        h().frames(1);
        quiz_ = QuizzManager::Instance();
        ASSERT_NE(quiz_, nullptr);
        ASSERT_NE(ScoreManager::instance.get(), nullptr);
        // Drops whatever loading logged, so that tests comparing problems() with an exact list see
        // only their own lines.
        engine::log::clearCapture();
    }
    // Makes a media record with these questions the current one.
    void current(std::vector<Quizz> questions) {
        // A new record on each call, so anything a run marked on the previous questions, such as
        // isAnswered, does not carry over to the next case.
        auto media = std::make_shared<Media>();
        media->quizz = std::move(questions);
        LegacyPlayer::currentPlayingMedia = media;
    }
    // For a photo quiz `right` counts from 0, like the answerID of the pictures. No scoreInt is
    // set here because the archive name decides the flag.
    static Quizz photo(const std::string& archive, std::int32_t right) {
        Quizz q;
        q.quizzType = Quizz::Type::PHOTO;
        q.archiveName = archive;
        q.correctAnswer = right;
        q.question = "Qu'est-ce qui ne poussait pas dans l'Hortus ?";
        return q;
    }
    // For a text quiz `right` counts from 1, so with three answers the last one is 3. `flag` is
    // the index into ScoreManager::isGameDone, counted from 0.
    static Quizz text(std::vector<std::string> answers, std::int32_t right, std::int32_t flag) {
        Quizz q;
        q.quizzType = Quizz::Type::TEXTE;
        q.question = "Combien de tours ?";
        q.answers = std::move(answers);
        q.correctAnswer = right;
        q.scoreInt = flag;
        return q;
    }
    // The path is relative to Canvas and must name an object that has an Image, since the result
    // is dereferenced without a check.
    engine::Image& image(const std::string& path) {
        return *h().find("Canvas/" + path)->getComponent<engine::Image>();
    }
    std::string text(const std::string& path) {
        return h().find("Canvas/" + path)->getComponent<engine::Text>()->text;
    }
    // In the order of the answers, so index 1 is the frame of answer 1.
    std::vector<engine::Color> frames() {
        return {image("Frame0").color, image("Frame1").color, image("Frame2").color};
    }
    // Returns a copy, which stays as it was when the score changes afterwards.
    std::vector<bool> flags() const { return ScoreManager::instance->isGameDone; }
    // A fired trigger stays recorded until clearFiredTriggers(), so a loop that wants to know
    // about one case alone clears it first.
    bool answerPanelOpened() {
        return h().find("Canvas")->getComponent<engine::Animator>()->hasFired("ShowQuizAnswer");
    }

    // Borrowed from the scene loaded in SetUp; the test does not own it.
    QuizzManager* quiz_ = nullptr;
};

// Compared character by character with the Result text, including the spaces around the line break
// and the curly apostrophes, where the English text below has straight ones.
const std::string kBravoPhoto =
    "Bravo ! \n Pommes de terre et haricots verts n\u2019étaient pas connus au Moyen-âge. C\u2019est "
    "pourquoi on ne "
    "peut les trouver dans notre Hortus.";
const std::string kWellDonePhoto =
    "Well done ! \n Potatoes and green beans were not known in Middle Ages. That's why they can't be found "
    "in our "
    "Hortus.";

// Plays the photo quiz once per case through the Answer component, from opening to result, in one
// scene that is reset by hand between cases.
TEST_F(Quiz, APhotoAnswerColoursEveryFrameAndTheArchiveSelectsTheFlag) {
    struct Case {
        std::string archive;
        std::string langue;
        std::int32_t chosen;
        std::string result;
        std::vector<bool> flags;
    };
    // Quizz2 sets flag 4, Quizz1 and Quizz1_EN both set flag 2, and an archive with another name
    // sets none even for a right answer. EN gets the English text; DE gets the French one. SetUp
    // writes only the Quizz2 archive, but colours, result and flags do not depend on the pictures
    // being there.
    const std::vector<Case> cases = {
        {"Quizz2", "FR", 1, kBravoPhoto, {false, false, false, false, true}},
        {"Quizz2", "EN", 1, kWellDonePhoto, {false, false, false, false, true}},
        {"Quizz1_EN", "EN", 1, kWellDonePhoto, {false, false, true, false, false}},
        {"Quizz1", "DE", 1, kBravoPhoto, {false, false, true, false, false}},
        {"Autre", "FR", 1, kBravoPhoto, {false, false, false, false, false}},
        {"Quizz2", "FR", 0, "Mauvaise réponse...", {false, false, false, false, false}},
        {"Quizz2", "EN", 2, "Wrong Answer...", {false, false, false, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.archive + " " + c.langue + " " + std::to_string(c.chosen));
        // The score and the fired triggers outlive a case; without these resets a flag won in the
        // first case would still show in the wrong-answer cases.
        ScoreManager::instance->isGameDone.assign(5, false);
        h().find("Canvas")->getComponent<engine::Animator>()->clearFiredTriggers();
        Data360Manager::langue = c.langue;
        current({photo(c.archive, 1)});
        quiz_->InitialisePhoto();
        // From the second case on the frames still hold the red and green of the case before, so
        // this shows that InitialisePhoto wipes them.
        EXPECT_EQ(frames(), std::vector<engine::Color>(3, engine::Color::clear()))
            << "the frames are cleared first";
        EXPECT_EQ(text("Question"), "Qu'est-ce qui ne poussait pas dans l'Hortus ?");
        h().find("Canvas/Pic" + std::to_string(c.chosen))->getComponent<Answer>()->checkThisAnswer();
        // The same colours for each choice: they mark which answer is right, not which one was
        // tapped. Answer 1 is right, so the middle frame is green even when 0 or 2 was chosen.
        EXPECT_EQ(frames(), (std::vector<engine::Color>{kRed, kGreen, kRed}));
        EXPECT_EQ(text("Result"), c.result);
        EXPECT_EQ(flags(), c.flags);
        EXPECT_TRUE(answerPanelOpened());
        h().frames(30);  // past the hub's animation guard
    }
}

// The opening button first calls InitialisePhoto and then ShowQuizzPhoto, which starts the hub's
// animation guard. The answer follows with no frames run in between by the test.
TEST_F(Quiz, AnAnswerTappedRightAfterTheQuizOpenedShowsTheAnswerPanel) {
    current({photo("Quizz2", 1)});
    ASSERT_TRUE(h().tap("Canvas/OpenPhotoQuiz"));
    EXPECT_TRUE(h().find("Canvas")->getComponent<engine::Animator>()->hasFired("ShowQuizzPhoto"));
    // Makes sure the guard is still up. Were it already down, the next tap would be an ordinary
    // one and the test would prove nothing.
    ASSERT_TRUE(OnClickFunctions::instance->isAnimating);
    ASSERT_TRUE(h().tap("Canvas/Pic1"));  // within the guard the opening tap opened
    EXPECT_EQ(flags(), (std::vector<bool>{false, false, false, false, true})) << "the score is set";
    EXPECT_TRUE(answerPanelOpened()) << "and the answer panel shown";
    EXPECT_EQ(text("Result"), kBravoPhoto);
}

// Follows the archive from loading to unloading. The quiz holds it in currentArchive and the hub
// reaches it through quizAnswerPictures, a callable that is checked for being set before it is
// called.
TEST_F(Quiz, ThePhotoAnswersShowTheArchivesPicturesUntilTheHubUnloadsThem) {
    current({photo("Quizz2", 1)});
    quiz_->InitialisePhoto();
    for (const char* pic : {"Pic0", "Pic1", "Pic2"}) EXPECT_TRUE(image(pic).sprite) << pic;
    EXPECT_EQ(image("Pic2").sprite->name(), "2");
    ASSERT_TRUE(OnClickFunctions::quizAnswerPictures);
    // Compares addresses: the hub must get the very archive the quiz holds, not a second one
    // loaded from the same file.
    EXPECT_EQ(OnClickFunctions::quizAnswerPictures().get(), quiz_->currentArchive.get());
    EXPECT_TRUE(problems().empty());

    OnClickFunctions::instance->HideQuizzPhoto();
    // Enough frames to outlast the delay: at 60 frames a second, 40 of them are about 0.67 s.
    h().frames(40);
    EXPECT_FALSE(quiz_->currentArchive) << "unloaded 0.4 s after the panel closes";
}

// Answers are numbered from 1 here and the flag comes from the question's scoreInt. The result
// texts are shorter than the photo quiz's, and the English one for a wrong answer is spelt with a
// small "a", unlike "Wrong Answer..." there.
TEST_F(Quiz, ATextQuizMakesOneButtonPerAnswerAndItsFlagIsTheQuestions) {
    struct Case {
        std::string langue;
        std::int32_t chosen;
        std::string result;
        bool flagSet;
    };
    const std::vector<Case> cases = {
        {"FR", 3, "Bravo !", true},
        {"EN", 3, "Well done !", true},
        {"FR", 1, "Mauvaise réponse...", false},
        {"EN", 2, "Wrong answer...", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langue + " " + std::to_string(c.chosen));
        ScoreManager::instance->isGameDone.assign(5, false);
        Data360Manager::langue = c.langue;
        // Three answers, the third right, with flag 1 to win.
        current({text({"a", "b", "c"}, 3, 1)});
        quiz_->InitialiseTexte();
        quiz_->InitialiseTexte();  // a second run leaves only its own buttons
        EXPECT_EQ(text("TextQuestion"), "Combien de tours ?");
        engine::Transform* panel = &h().find("Canvas/Answers")->transform();
        // Three children and not six: the second run removed the buttons of the first, both from
        // the panel and from textAnswers().
        ASSERT_EQ(panel->childCount(), 3u);
        ASSERT_EQ(quiz_->textAnswers().size(), 3u);
        for (std::size_t i = 0; i < 3; ++i) {
            engine::SceneObject& button = panel->child(i)->object();
            // Child 0 carries answerID 1, child 2 carries answerID 3, the numbering that
            // correctAnswer uses.
            EXPECT_EQ(button.getComponent<Answer>()->answerID, static_cast<std::int32_t>(i + 1));
            EXPECT_EQ(button.getComponentInChildren<engine::Text>(true)->text,
                      std::string(1, static_cast<char>('a' + i)));
        }
        // The chosen number counts from 1 and the children from 0, so answer 3 is child 2.
        panel->child(static_cast<std::size_t>(c.chosen - 1))
            ->object()
            .getComponent<Answer>()
            ->setAnswerAndCheck();
        std::vector<engine::Color> colours;
        for (std::size_t i = 0; i < 3; ++i)
            colours.push_back(panel->child(i)->object().getComponent<engine::Image>()->color);
        // As with the photos, the colours show the right answer, 3, whatever was chosen.
        EXPECT_EQ(colours, (std::vector<engine::Color>{kRed, kRed, kGreen}));
        EXPECT_EQ(text("Result"), c.result);
        EXPECT_EQ(flags()[1], c.flagSet);
        EXPECT_TRUE(answerPanelOpened());
        h().frames(30);
    }
}

// A question that names a document takes its texts from it in the visit's
// language, each keeping its place in the document; what the document lacks
// for the language comes from the record and the built-in result texts.
TEST_F(Quiz, AQuestionsDocumentGivesItsTextsInTheVisitsLanguage) {
    // The DE group has everything, with spaces around "Vier" that must be trimmed and [b] marks
    // that must become <b>. The FR group has no result texts, so the built-in ones step in, and
    // there is no group for EN, which the last part of the test uses.
    write("POI2/quizz.xml", R"(<quizz>
  <groupe tags="DE">
    <question>Wie viele [b]Türme[/b]?</question>
    <reponse>Zwei</reponse>
    <reponse> Vier </reponse>
    <juste>Richtig!</juste>
    <faux>Leider falsch...</faux>
  </groupe>
  <groupe tags="FR">
    <question>Combien de tours ?</question>
    <reponse>Deux</reponse>
    <reponse>Quatre</reponse>
  </groupe>
</quizz>)");
    struct Case {
        std::string langue;
        std::int32_t chosen;
        std::string question, first, result;
    };
    const std::vector<Case> cases = {
        {"DE", 2, "Wie viele <b>Türme</b>?", "Zwei", "Richtig!"},
        {"DE", 1, "Wie viele <b>Türme</b>?", "Zwei", "Leider falsch..."},
        {"FR", 1, "Combien de tours ?", "Deux", "Mauvaise réponse..."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.langue + " " + std::to_string(c.chosen));
        Data360Manager::langue = c.langue;
        // The document's groups are chosen by the current tags, while the built-in result texts go
        // by Data360Manager::langue, so both must be set to the same language.
        Kovra::TagManager::instance->AddTag("langue", c.langue);
        // The record has three answers and the document two, so the number of buttons tells which
        // of them was used. The right answer, 2, still comes from the record and is applied to the
        // document's answers: "Vier" or "Quatre".
        Quizz q = text({"a", "b", "c"}, 2, 1);
        q.document = "POI2/quizz.xml";
        current({q});
        quiz_->InitialiseTexte();
        EXPECT_EQ(text("TextQuestion"), c.question);
        // The origin tells which file a shown text came from and under which tags it was chosen.
        // Here that is the group's one language.
        const engine::Origin* asked =
            h().find("Canvas/TextQuestion")->getComponent<engine::Text>()->textOrigin();
        ASSERT_TRUE(asked);
        EXPECT_EQ(asked->file, "POI2/quizz.xml");
        EXPECT_EQ(asked->conditions, std::vector<std::string>{c.langue});
        ASSERT_EQ(quiz_->textAnswers().size(), 2u) << "the document's answers, not the record's";
        EXPECT_EQ(quiz_->textAnswers()[0]->getComponentInChildren<engine::Text>(true)->text, c.first);
        EXPECT_EQ(quiz_->textAnswers()[1]->getComponentInChildren<engine::Text>(true)->text,
                  c.langue == "DE" ? "Vier" : "Quatre");
        quiz_->textAnswers()[static_cast<std::size_t>(c.chosen - 1)]
            ->getComponent<Answer>()
            ->setAnswerAndCheck();
        EXPECT_EQ(text("Result"), c.result);
        h().frames(30);
    }
    // A document without a question for the language: the record's, and one line.
    engine::log::clearCapture();
    // Neither group fits EN, so the question falls back to the record's French text and the log
    // names the document, the element and the tags that were tried.
    Data360Manager::langue = "EN";
    Kovra::TagManager::instance->AddTag("langue", "EN");
    Quizz q = text({"a", "b"}, 2, 1);
    q.document = "POI2/quizz.xml";
    current({q});
    quiz_->InitialiseTexte();
    EXPECT_EQ(text("TextQuestion"), "Combien de tours ?");
    EXPECT_TRUE(h().logged("POI2/quizz.xml has no \"question\" for the current tags (EN)"));
}

// The score holds flags 0 to 4. The values tried are one below the range, the first one past it
// and one far past it.
TEST_F(Quiz, AFlagOutsideTheScoreIsOneLineAndSetsNothing) {
    for (std::int32_t flag : {-1, 5, 12}) {
        SCOPED_TRACE(flag);
        engine::log::clearCapture();
        current({text({"a", "b"}, 2, flag)});
        quiz_->InitialiseTexte();
        // Chooses the answer by setting the field and running the check directly, without going
        // through a button.
        quiz_->userAnswer = 2;
        quiz_->CheckTextAnswer();
        EXPECT_EQ(text("Result"), "Bravo !") << "the visitor is still told";
        EXPECT_EQ(flags(), std::vector<bool>(5, false));
        // The whole list is compared, so a second problem line would fail the test too.
        EXPECT_EQ(problems(), std::vector<std::string>{"games: the score has no flag " +
                                                       std::to_string(flag) + " (it holds 5)"});
        h().frames(30);
    }
}

TEST_F(Quiz, ContentThatCannotBeShownIsOneLineAndTheRestGoesOn) {
    struct Case {
        std::string name;
        Quizz question;
        // Only a part of the expected line; it is searched for within the logged one.
        std::string line;  // the one problem logged
    };
    // The two kinds count differently: with two text answers the valid numbers are 1 and 2, so 3
    // is too high, and with three photo frames they are 0 to 2, so 3 is again the first one
    // outside.
    const std::vector<Case> cases = {
        {"a text quiz without answers", text({}, 1, 1),
         "games: the quiz \"Combien de tours ?\" has no answers"},
        {"a right answer past the answers", text({"a", "b"}, 3, 1),
         "games: the quiz \"Combien de tours ?\" names answer 3 as right, but it has answers 1 to 2 only"},
        {"a photo's right answer past the frames", photo("Quizz2", 3),
         "games: the photo quiz Quizz2 names answer 3 as right, but the panel shows answers 0 to 2 only"},
        {"a missing picture archive", photo("Quizz9", 1), "Quizz9.assetbundle"},
        {"a photo without archive", photo("", 1), "names no picture archive"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        engine::log::clearCapture();
        current({c.question});
        if (c.question.quizzType == Quizz::Type::PHOTO)
            quiz_->InitialisePhoto();
        else
            quiz_->InitialiseTexte();
        const std::vector<std::string> lines = problems();
        // Must be an ASSERT, because the next check reads lines[0], which does not exist when
        // nothing was logged.
        ASSERT_EQ(lines.size(), 1u) << (lines.empty() ? "" : lines[0]);
        EXPECT_NE(lines[0].find(c.line), std::string::npos) << lines[0];
        EXPECT_FALSE(text(c.question.quizzType == Quizz::Type::PHOTO ? "Question" : "TextQuestion").empty())
            << "the question still shows";
    }

    // A photo archive without picture 1: that answer shows none, the others do.
    std::vector<engine::assets::ArchiveEntry> two = {{"0.png", picturePng(8, 8)},
                                                     {"2.png", picturePng(8, 8)}};
    // Answer 1, the one without a picture, is also the right one, so the check further down shows
    // that a quiz can be won with a picture that never appeared.
    ASSERT_TRUE(engine::assets::writeArchive(dir_.file("Quizz1.assetbundle"), two));
    engine::log::clearCapture();
    current({photo("Quizz1", 1)});
    quiz_->InitialisePhoto();
    EXPECT_TRUE(image("Pic0").sprite);
    EXPECT_FALSE(image("Pic1").sprite);
    EXPECT_TRUE(image("Pic2").sprite);
    EXPECT_EQ(problems().size(), 1u);
    quiz_->CheckAnswer(1);
    EXPECT_TRUE(flags()[2]) << "the quiz is still played to the end";

    // An answer button whose number is not one of the answers.
    engine::log::clearCapture();
    // Lets the animation guard of the previous answer run out before the next one.
    h().frames(30);
    // The numbers 0 to 2 belong to answers. 7 belongs to none, so it counts as wrong and adds one
    // log line.
    quiz_->CheckAnswer(7);
    EXPECT_EQ(text("Result"), "Mauvaise réponse...");
    EXPECT_EQ(problems(),
              std::vector<std::string>{
                  "games: the answer 7 chosen in the photo quiz Quizz1 is not one of its 3 answers"});
}

// Two ways of having nothing to ask: no current media at all, and a media whose only question is
// already marked as answered.
TEST_F(Quiz, NoQuestionLeftLogsAndTheAnswersDoNothing) {
    LegacyPlayer::currentPlayingMedia.reset();
    quiz_->InitialisePhoto();
    EXPECT_TRUE(h().logged("currentplayingmedia or currentplayingmedia quizz is null"));
    EXPECT_TRUE(h().logged("initialising"));
    Quizz done = photo("Quizz2", 1);
    done.isAnswered = true;
    current({done});
    engine::log::clearCapture();
    // The tap goes straight to the check without InitialisePhoto, and with no open question it
    // must stop before the score and the panel.
    h().find("Canvas/Pic1")->getComponent<Answer>()->checkThisAnswer();
    EXPECT_TRUE(h().logged(" all quizz question are answered"));
    EXPECT_FALSE(answerPanelOpened());
    EXPECT_EQ(flags(), std::vector<bool>(5, false));
}

// The number is the wheels' texts joined in the order of numberPosition: WheelB, WheelC, WheelA.
// Each change rebuilds it and compares it with numberToFind.
TEST_F(Quiz, TheLockReadsItsWheelsByPlaceAndOpensOnce) {
    auto* lock = h().find("Lock")->getComponent<QuizzNumberSelection>();
    ASSERT_EQ(lock->numbers.size(), 3u);
    auto wheel = [&](const char* name) {
        return h().find("Lock/" + std::string(name))->getComponent<QuizzNumber>();
    };
    // The two untouched wheels give "0", so a 7 at the last place reads "007".
    wheel("WheelA")->changeInt(7);  // place 2
    EXPECT_EQ(lock->currentNumber, "007");
    // This makes "107", still not the number to find, so no tag may appear yet.
    wheel("WheelB")->changeInt(1);  // place 0
    EXPECT_FALSE(Kovra::TagManager::instance->tagDictionary().containsValue("poi3unlocked"));
    wheel("WheelC")->changeInt(4);  // place 1
    EXPECT_EQ(lock->currentNumber, "147");
    auto& tags = Kovra::TagManager::instance->tagDictionary();
    // OnWinTagToAdd holds two tags separated by a semicolon, and both must arrive as separate
    // ones.
    EXPECT_TRUE(tags.containsValue("poi3unlocked"));
    EXPECT_TRUE(tags.containsValue("cadenas_ouvert"));
    const std::size_t held = Kovra::TagManager::instance->tags().size();
    // Sets the same digit again, so the number is still "147" and the win condition is met a
    // second time. The count of tags must stay what it was.
    wheel("WheelC")->changeInt(4);
    EXPECT_EQ(Kovra::TagManager::instance->tags().size(), held) << "winning again adds nothing";
    // Texts are joined, not added up as digits: "1", "4" and "12" give the four characters "1412".
    wheel("WheelA")->changeInt(12);
    EXPECT_EQ(lock->currentNumber, "1412") << "a wheel gives its whole text";
}

}  // namespace
