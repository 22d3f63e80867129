/*
 * Hands a click on an answer button to the scene's QuizzManager, which does the judging; without
 * one the click leaves only an error line.
 */
#include "games/answer.h"

#include "games/quizz_manager.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"

void Answer::checkThisAnswer() {
    QuizzManager* quiz = QuizzManager::Instance();
    if (!quiz) {
        engine::log::error("games: the photo answer " + object().name +
                           " finds no QuizzManager in the scene");
        return;
    }
    if (quiz->currentQuizz()) quiz->CheckAnswer(answerID);
}

void Answer::setAnswerAndCheck() {
    QuizzManager* quiz = QuizzManager::Instance();
    if (!quiz) {
        engine::log::error("games: the text answer " + object().name + " finds no QuizzManager in the scene");
        return;
    }
    // CheckTextAnswer takes no argument, so the chosen number has to be in the manager before the
    // call.
    quiz->userAnswer = answerID;
    quiz->CheckTextAnswer();
}

void Answer::bind() {
    engine::Registry::add<Answer>("Answer", "Behaviour")
        .field("answerID", &Answer::answerID)
        .op("checkThisAnswer", &Answer::checkThisAnswer)
        .op("setAnswerAndCheck", &Answer::setAnswerAndCheck);
}
