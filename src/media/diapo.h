#pragma once
// The slideshow panel: one slide at a time of an XML content holding one
// "Diapo" element per slide, the slide chosen by the keyed tag "diapoNum"
// (from 1). Each slide names its picture ("image": the archive "image/<name>"
// holding the picture <name>, lower-cased) and may give a title, a legend and
// a description; a text the slide lacks stays empty. Refresh also
// tells the scene where the visitor is in the slideshow through the keyed tag
// "diapoLimit_": "OnlyOneImageInDiapo", "FirstDiapo", "LastDiapo" or "none",
// which the scene's previous and next buttons watch.
//
//   <Diapo_ tags="..."><Diapo><image>Herse</image><Titre>La herse</Titre>
//     <Legende>[i]vers 1250[/i]</Legende><Description>...</Description></Diapo>...</Diapo_>
//
//   <object name="Slideshow"><Diapo diapoImage="#slide/Image" titre="#titre/RichText"
//       legende="#legende/RichText" description="#description/RichText"/></object>
//
// initDiapo, on a media menu entry, hands the entry's content to the panel.

#include "media/panel.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/asset.h"
#include "platform/engine/ref.h"

#include <cstdint>

namespace engine {
class Image;
class RichText;
}  // namespace engine

namespace Kovra {

class Diapo : public Panel {
public:
    static void bind();  // its scene fields and operations, in the registry

    // The slideshow panel of the scene: the first one created while none is live.
    static engine::Ref<Diapo> instance;

    // The archive of the picture now shown.
    engine::AssetRef<engine::AssetArchive> curentDiapoAsset;
    // Where the texts' block sat when the panel was created.
    float initialRectPos_x = 0;
    float initialRectPos_y = 0;
    std::int32_t diapoCount = 0;
    engine::Ref<engine::Image> diapoImage;
    engine::Ref<engine::Image> fullScreenImage;
    engine::Ref<engine::RichText> titre;
    engine::Ref<engine::RichText> legende;
    engine::Ref<engine::RichText> description;

    // What the last Refresh found wrong in the slideshow's content, each
    // issue at its element's file and line (logged as it was met).
    engine::ReadResult lastRead;

    void onCreate() override;
    // Shows slide "diapoNum" of the content.
    void Refresh() override;
};

// On a media menu entry: makes the entry's content the slideshow's.
class initDiapo : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    void initializeDiapo();
};

}  // namespace Kovra
