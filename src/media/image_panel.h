#pragma once
// The image panel of a scene: one picture from the content folder's "image"
// archives with text labels placed on it. Image pictos and the siege sequence
// lay it out from an element of their description:
//
//   <Image>
//     <assetbundle>herse</assetbundle>              archive "image/herse", picture "herse"
//     <Text x="0.3" y="0.6">La herse</Text>          a label at 30 % from the left, 60 % up
//     <Text x="0.7" y="0.2" audioasset="herse_commentaire">Le treuil</Text>
//   </Image>
//
// Each label is an instance of the template "PictoCartel" of the templates
// archive "pictoprefabs" (the one the picto manager uses), placed as a child
// of the panel's image; its label component is reached by its registered type
// name, so the panel works with whatever label the templates bring. The UI
// hub shows the panel ("Show" on its animator) and hides it again, releasing
// the picture. A description whose picture cannot be shown (no "assetbundle",
// a missing or damaged archive, an archive without the picture) opens no empty
// frame: the one line of the fault is all, and a panel that was showing the
// picture before ("Hide") goes.
//
//   <object name="ImagePanel"><ImagePanel image="#panelImage"/><Animator .../> ...

#include "core/xml_element.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/ui/image.h"

#include <string>

namespace Kovra {

class ImagePanel : public engine::Behaviour {
public:
    static constexpr const char* kLabelTemplate = "PictoCartel";
    static constexpr const char* kTemplatesArchive = "pictoprefabs";
    static constexpr const char* kShowTrigger = "Show";
    static constexpr const char* kHideTrigger = "Hide";

    static engine::Ref<ImagePanel> instance;

    // The archive of the picture now shown.
    engine::AssetRef<engine::AssetArchive> imageAsset;
    // The picture; the labels are its children.
    engine::Ref<engine::Image> image;
    // What the last layout found wrong in its image description, each issue
    // at its element's file and line (logged as it was met).
    engine::ReadResult lastRead;

    void onCreate() override;
    void onDestroy() override;

    // Lays the panel out from `diapo`: closes an open audio panel, removes the
    // labels shown before, shows the picture its first "assetbundle" names and
    // places a label for each of its "Text" children (tags applied); with
    // `withAnimation`, asks the UI hub to fire "Show" on the panel's animator
    // (in a scene without a hub, the panel fires it itself).
    static void initDiapo(const XElement& diapo, bool withAnimation);
    // Shows the picture `name` of the archive "image/" + name, top-centred
    // with its proportions; the archive shown before is released with its
    // picture. A missing archive or picture leaves the panel without one.
    static void setPanelImage(const std::string& name);
    // Places one label: anchored at its "x", "y" (0 to 1 from the picture's
    // lower-left corner), with the element's text and its optional
    // "audioasset". False when the label could not be made (no panel, no
    // template; a label without a usable x or y is left out with one line).
    static bool PlaceText(const XElement& e);
    // Removes every label at once, so new ones can be placed in the same frame.
    static void CleanImagePictos();

    static void bind();

private:
    static engine::Image* panelImage();
};

}  // namespace Kovra
