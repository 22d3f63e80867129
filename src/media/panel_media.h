#pragma once
// The media menu: an introduction and one entry per media document, built
// from a menu document of the content folder.
//
//   expo/menu.xml                          expo/media/herse.xml
//   <menu>                                 <media>
//     <Introduction>                         <Titre>La herse</Titre>
//       <Titre>L'exposition</Titre>          <Text>Relevée par un treuil.</Text>
//       <Text>Choisissez ...</Text>          <image>herse</image>      archive "image/herse"
//     </Introduction>                        <Diapo>...</Diapo>        slides, if any
//     <MenuMediaItem path="expo/media/herse.xml"/>              </media>
//     <groupe tags="EN">...</groupe>
//   </menu>
//
// The menu instantiates its entry template once per `MenuMediaItem` (tags
// applied) and gives each its document's path; each entry fills itself on its
// own first frame: title in capitals, text, and its picture, found in its
// direct child named "Image". What the entry's buttons open is scene data.

#include "core/xml_object.h"
#include "platform/assets/asset_archive.h"
#include "platform/assets/object_template.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

#include <string>

namespace Kovra {

class PanelMedia : public engine::Behaviour {
public:
    static engine::Ref<PanelMedia> instance;

    // The menu document, relative to the content folder.
    std::string xmlPath;
    engine::Ref<engine::RichText> introTitre;
    engine::Ref<engine::RichText> introText;
    // One menu entry; it carries a PanelMediaItem.
    engine::AssetRef<engine::ObjectTemplate> mediaMenuItem;

    void onCreate() override;
    void onFirstFrame() override { init(); }
    void onDestroy() override;

    // Builds the introduction and the entries.
    void init();
    // What the last init found wrong in the menu document, each issue at its
    // line (logged as it was read).
    engine::ReadResult lastRead;

    static void bind();

private:
    // The introduction and entries of the menu; its issues go to `lastRead`.
    void build(const XElement& root);
};

class PanelMediaItem : public XMLObject {
public:
    // The entry's media document, relative to the content folder.
    std::string xmlPath;
    engine::Ref<engine::RichText> introTitre;
    engine::Ref<engine::RichText> introText;
    engine::Ref<engine::Image> image;
    // The archive of the entry's picture.
    engine::AssetRef<engine::AssetArchive> mediaItemArchive;

    void onFirstFrame() override { init(); }
    // Fills the entry from its document.
    void init();
    // What the last init found wrong in the media document (logged as it was read).
    engine::ReadResult lastRead;

    static void bind();

private:
    void build(const XElement& root);
};

}  // namespace Kovra
