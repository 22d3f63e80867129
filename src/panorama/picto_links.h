#pragma once
// Hotspots that go somewhere or set something without a panel of their own.
//
//   <Siege theta="0" phi="20"><id>2</id></Siege>        template "pictoSiege":
//       to POI 2's panorama, leaving the "poinum" tag as it is.
//   <SuperPastille theta="0" phi="0"><id>1</id></SuperPastille>
//       template "pictoSuperPastille": the hub's "ShowSuperPastille1" panel.
//   <Tag theta="0" phi="0"><tag>cle</tag></Tag>          template "pictoTag":
//       sets "jeu" to "cle". A tag picto that faces the camera (its object
//       carries LookAtCamera, as the labels around a model do) hands itself
//       to the scene's game object (PoiGame), which then takes its taps.
//   <Vuforia theta="0" phi="0"/>                         template "pictoVuforia":
//       the AR recognition scene of the POI its scene setting names.

#include "panorama/picto.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Kovra {

class PictoSiege : public Picto {
public:
    std::int32_t poiId = 0;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

class PictoSuperPastille : public Picto {
public:
    std::int32_t superpastilleId = 0;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

class PictoTag : public Picto {
public:
    // The tag set under "jeu".
    std::string tagToAdd;

    void init() override;
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

class PictoVuforia : public Picto {
public:
    // The POI whose AR scene to open, and the scene's instruction: scene settings.
    std::int32_t poiIndex = 0;
    std::string ARText_consigne;

    void init() override {}
    void onTap(engine::PointerEvent& e) override;
    std::int32_t getPoiIndex() override { return poiIndex; }
    void setPoiIndex(std::int32_t poinum) override { poiIndex = poinum; }

    // The tap's way into the recognition scene (its tag, its settings, the
    // scene), which the AR scene's types install; unset, the tap sets the
    // "vuforia" tag and says the AR scene is not available.
    static std::function<void(const PictoVuforia&)> openARScene;

    static void bind();
};

}  // namespace Kovra
