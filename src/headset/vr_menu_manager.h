#pragma once
// The headset menu ("VR menu"): one button per POI, each labelled with its
// number and the POI's name from that POI's panorama description, written
// when the menu starts and again when the visitor picks a language. The
// buttons are the legacy player's POI players, so the gaze pointer opens the
// headset panorama of the POI; the language buttons (VRLanguageButton) are
// gazed at the same way.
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

#include "panorama/picto.h"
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
    // What the last setText found wrong in the POI's description (logged as
    // it was read).
    engine::ReadResult lastRead;

    // The label of a POI whose name is unknown.
    static std::string placeholder(std::int32_t poiID);
    // The content file that names the POI.
    static std::string panoramaPath(std::int32_t poiID);

    static void bind();
};

// A language button of the headset menu: gazed at for the dwell time, it makes
// its language the visit's (the shared language and the "langue" tag) and
// writes the POI names again in it. It is a picto, so the gaze pointer fires
// it like any other.
//
//   <object name="EN"><RectTransform/><Image/><VRLanguageButton langue="EN"/> ...</object>
class VRLanguageButton : public Kovra::Picto {
public:
    std::string langue;

    void init() override {}
    void onTap(engine::PointerEvent& e) override;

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
