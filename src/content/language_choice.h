#pragma once
// The visit's language, chosen on a screen that stays open: the shared
// language of the hub and the tag "langue" together, as every language flag
// sets them, so that the two always agree. The home screen's flags call it and
// then open the choice of the visit (guided or playful), which loads the map:
// every visitor chooses either visit in any language. The XML-bound texts
// watching "langue" follow at once.

#include "platform/engine/component.h"

#include <string>
#include <vector>

class LanguageChoice : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The languages the visit offers, as the tag "langue" holds them.
    static const std::vector<std::string>& visitLanguages();

    // Makes `langue` the visit's language. A code the visit does not offer is
    // refused with one line: the texts would find no translation for it.
    void Choose(const std::string& langue);
    // The same without a component (the headset's gaze buttons).
    static bool choose(const std::string& langue);
};
