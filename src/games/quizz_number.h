#pragma once
// The number lock: a row of digit wheels (QuizzNumber) under one
// QuizzNumberSelection. Each change of a wheel re-forms the combination from
// the wheels in ascending `numberPosition`; once it equals `numberToFind`, the
// tags of `OnWinTagToAdd` are added to the tag store (those it holds already
// are not added again), so winning twice adds nothing new.
//
//   <object name="Lock"><QuizzNumberSelection numberToFind="147" OnWinTagToAdd="poi3unlocked"/>
//     <object name="Wheel0"><QuizzNumber numberPosition="2"/></object>…
//   </object>
//
// A wheel's control calls changeInt with its new digit; a wheel with a `label`
// also writes its digit there.

#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/text.h"

#include <cstdint>
#include <string>
#include <vector>

class QuizzNumberSelection;

class QuizzNumber : public engine::Behaviour {
public:
    // The wheel's place in the number, ascending from the left.
    std::int32_t numberPosition = 0;
    // The wheel's current digit as text.
    std::string numberValue = "0";
    // Optional: shows the wheel's digit.
    engine::Ref<engine::Text> label;

    void changeInt(int i);
    QuizzNumberSelection* owner() const { return quizz.get(); }

    void onCreate() override;
    static void bind();

private:
    engine::Ref<QuizzNumberSelection> quizz;
};

class QuizzNumberSelection : public engine::Behaviour {
public:
    std::vector<std::string> OnWinTagToAdd;
    std::string numberToFind;
    std::string currentNumber;
    std::vector<engine::Ref<QuizzNumber>> numbers;

    void changeNumber();

    void onFirstFrame() override;
    static void bind();

private:
    void gatherWheels();
    bool gathered_ = false;
};
