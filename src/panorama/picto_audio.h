#pragma once
// Commentary hotspots.
//
//   <Audio theta="60" phi="0" id="3">                      template "pictoAudio",
//     <assetbundle>porte_commentaire</assetbundle>         which also carries the
//     <titre>La [b]porte[/b]</titre>                        legacy player set to AUDIO
//     <diaporama assetbundle="porte_diapo">
//       <image><titre>La herse</titre><legende>...</legende><credit>...</credit></image>
//     </diaporama>
//     <Text>Le texte du commentaire.</Text>
//   </Audio>
//
// The audio picto builds the commentary's media record and hands it to the
// legacy player on its object, which plays it when the picto is tapped. The
// label picto (PictoCartel) is the one the image panel places on its picture:
// its text, and a commentary when it names one.

#include "panorama/picto.h"
#include "platform/engine/component.h"
#include "platform/ui/pointer_events.h"

#include <memory>
#include <string>

namespace Kovra {

class PictoAudio : public Picto {
public:
    void init() override;
    // Only says so: the legacy player on the same object plays.
    void onTap(engine::PointerEvent& e) override;

    static void bind();
};

}  // namespace Kovra

class PictoCartel : public engine::Behaviour, public engine::TapHandler {
public:
    // The label text, "[" "]" for markup.
    std::string cartelText;
    // A commentary archive, or empty.
    std::string audioBundle;

    void onTap(engine::PointerEvent& e) override;

    static void bind();
};
