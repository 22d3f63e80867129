#pragma once
// An answer button of the quiz: a photo answer carries its picture's place
// (from 0, set in the scene), a text answer its number (from 1, set by
// QuizzManager::InitialiseTexte).

#include "platform/engine/component.h"

#include <cstdint>

class Answer : public engine::Behaviour {
public:
    std::int32_t answerID = 0;

    // Click handler of a photo answer: judges it when a question is current.
    void checkThisAnswer();
    // Click handler of a text answer.
    void setAnswerAndCheck();

    static void bind();
};
