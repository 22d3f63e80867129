#pragma once
// Visibility checks that run once when a screen opens and never react to later
// tag changes (they do not register with the tag store).

#include "core/animator_with_trigger.h"
#include "platform/engine/component.h"

#include <functional>
#include <string>

// Hides its object when `tagToCheck` is present; AddTag() dismisses a one-time
// hint with the "HideTuto" animation and marks it as seen for the whole run.
class DesactivateIFtag : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string tagToCheck;

    void onCreate() override;
    void AddTag();
};

// Hides its object on its first frame unless `tagToCheck` is present.
class DesactivateIfNotTag : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string tagToCheck;

    void onFirstFrame() override;
};

// Content that exists only while POI 6 is the current POI.
class ActivateOnPoi : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    void onCreate() override;
};
