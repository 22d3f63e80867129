#pragma once
// Hotspots that open a text or a slideshow.
//
//   <Text theta="40" phi="0" id="7"><Text>Le [b]pont-levis[/b]</Text></Text>
//       with the template "pictoText": a label; with a "fullscreen" child the
//       full-screen text panel, with the gallery of its "Diapo" child if any,
//       or the gallery alone when there is no "Text" child.
//   <Diapo theta="0" phi="10"><image>...</image></Diapo>
//       with the template "pictoDiapo": the slideshow of the description.
//   <Image theta="0" phi="0"><assetbundle>herse</assetbundle><Text x="0.2" y="0.5">...</Text></Image>
//       with the template "pictoImage": the image panel with its labels.
//
// The text panel, the image panel, the slideshow and the hub's panel
// animations are reached through their own components; a picto whose
// component is not in the scene says so in one info line and goes on with
// the tags.

#include "panorama/not_available.h"
#include "core/xml_element.h"
#include "panorama/picto.h"

#include <string>

namespace Kovra {

class PictoText : public Picto {
public:
    // The text to show, "[" "]" turned into "<" ">".
    std::string pictoText;
    float initialScale = 1;
    // The distance at which the picto has its template size.
    float floatDistanceToCamInit = 122;

    void onFirstFrame() override;
    void onFrame() override;
    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();

private:
    std::string description_;  // the picto's description, for the gallery
    XElement content_;         // its root: the gallery's content
    bool fullscreen_ = false;
    bool hasText_ = false;
    bool hasDiapo_ = false;
    bool hasTitle_ = false;
    std::string title_;
};

class PictoDiapo : public Picto {
public:
    void init() override {}
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

class PictoImage : public Picto {
public:
    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();

private:
    XElement root_;  // the description, once parsed
};

}  // namespace Kovra
