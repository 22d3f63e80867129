#pragma once
// The headset menu ("VR menu"): one button per POI, each labelled with its
// number and the POI's name from that POI's panorama description, written
// once when the menu starts. The buttons are the legacy player's POI players,
// so the gaze pointer opens the headset panorama of the POI.
//
//   <object name="Menu"><VRMenuManager>
//     <buttonList><item>#poi1/VRMenuButtonText</item></buttonList>
//   </VRMenuManager></object>
//   <object name="POI1" id="poi1">
//     <RectTransform sizeDelta="600 120"/><Image/>
//     <PictoManagerOld PictoType="POI" poiIndex="1"/>
//     <VRMenuButtonText poiID="1"/>
//     <object name="Label"><RectTransform/><Text raycastTarget="false"/></object>
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <string>
#include <vector>

// A menu button's label: "3. Le donjon" for POI 3 named Le donjon. A POI whose
// description cannot be read, or names no POI for the current tags, shows
// "3. POI 3" and says why in one line that names the file.
class VRMenuButtonText : public engine::Behaviour {
public:
    // The POI the button opens.
    std::int32_t poiID = 0;

    void setText();

    // The label of a POI whose name is unknown.
    static std::string placeholder(std::int32_t poiID);
    // The content file that names the POI.
    static std::string panoramaPath(std::int32_t poiID);

    static void bind();
};

class VRMenuManager : public engine::Behaviour {
public:
    static engine::Ref<VRMenuManager> instance;

    std::vector<engine::Ref<VRMenuButtonText>> buttonList;

    void onFirstFrame() override;
    // Writes the label of every button, in order.
    void setButtonText();

    static void bind();
};
