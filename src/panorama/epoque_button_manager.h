#pragma once
// Places one labelled button per period around the dial: button k at the
// angle of period k, its EpoqueId set to k, so that tapping it glides the knob
// there. The buttons go round the dial but stay upright, so that every label
// reads horizontally, none upside down.

#include "platform/assets/object_template.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/origin.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

class EpoqueButtonManager : public engine::Behaviour {
public:
    static engine::Ref<EpoqueButtonManager> instance;

    // One period button; its rest position must be the dial's 0° (below the
    // centre) for the buttons to line up with the knob.
    engine::AssetRef<engine::ObjectTemplate> moletteEpoqueTemplate;

    void onCreate() override;
    // One button per label, in order.
    void PlaceButtons(const std::vector<std::string>& epoques);
    // The same, each label keeping where it came from (origins[k] for label k;
    // a shorter list leaves the rest as set by code).
    void PlaceButtons(const std::vector<std::string>& epoques, const std::vector<engine::Origin>& origins);

    static void bind();
};
