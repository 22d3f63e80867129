#pragma once
// Creates the hotspots (pictos) of a picto list and places them. The list file
// is named by the "path" of the manager's "Picto" element; each of its picto
// elements that the current tags select becomes an instance of the template
// "picto" + element name from the templates archive "pictoprefabs", under the
// picto layer (the template "PictosCanvas", a world-space canvas at the viewer),
// which the manager hands to the scene's UI hub so that a tap on empty screen
// hides the pictos with the rest of the UI.
// A rebuild (the period changed) destroys every picto and creates those of the
// current tags anew.
//
// Placement of a picto element, first rule that applies:
//   theta + phi   on the sphere around the viewer: rotation (phi, theta, 0), at
//                 distance r (whole number, default 2000) along its forward axis
//   z             a point in world space (x, y, z)
//   x             a point of the parent rectangle (x, y from its lower-left, 0 to 1)
//   otherwise     where the template puts it

#include "core/xml_placeholders.h"
#include "panorama/picto.h"
#include "platform/assets/asset_archive.h"
#include "platform/engine/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace engine {
class SceneObject;
class Transform;
}  // namespace engine

namespace Kovra {

class PictoManager : public PictoListObject {
public:
    static constexpr int kDefaultDistance = 2000;

    // The picto layer, made on the first rebuild; every picto is its child.
    engine::Ref<engine::SceneObject> pictoPanel;

    // Every picto of the last rebuilds, in creation order, shared by all managers.
    static std::vector<engine::Ref<Picto>> pictos;
    // The templates archive, opened when first needed.
    static engine::AssetRef<engine::AssetArchive> pictoAsset;
    static engine::Ref<PictoManager> instance;

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;
    void Refresh() override;
    void AddPicto(const XElement&) {}

    // Destroys every picto of `pictos` that still exists (at the end of the frame).
    void clean();
    // Creates and places one picto of the list; null when it cannot be made.
    engine::SceneObject* InstanciatePicto(const XElement& media);
    // The same for a caller's own list: no scaling, no re-parenting, not in `pictos`.
    engine::SceneObject* InstanciatePicto(const XElement& media,
                                          std::vector<engine::Ref<engine::SceneObject>>& list);
    // Places `t` by the element's attributes.
    void PlacePicto(engine::Transform& t, const XElement& media);
    // The same without the parent-rectangle case.
    static void PlacePictoStatic(engine::Transform& t, const XElement& media);

    // The list file the last rebuild read ("POI1/pictos.xml"), for log lines.
    const std::string& listPath() const { return listPath_; }
    // What the last rebuild found wrong in the list, each issue at its file
    // and line (logged as it was built).
    engine::ReadResult lastRead;

    static void bind();

    // Takes what is wrong with a picto element's placement.
    using Report = std::function<void(std::string message)>;

private:
    // Opens "pictoprefabs" when not open yet; registers it for unloading when asked.
    static engine::AssetArchive* templates(bool registerForUnload);
    // Builds the instance of "picto" + name under the layer, with its description.
    engine::SceneObject* createPicto(const XElement& media, Picto** picto);
    static bool place(engine::Transform& t, const XElement& media, const Report& where, bool rectangle);
    // The rebuild itself; its issues go to `reading_`.
    void build();
    // An issue of a picto element at its file and line: part of the rebuild's
    // result during a rebuild, else logged at once.
    void report(const XElement& media, std::string message);

    std::string listPath_;
    engine::ReadResult* reading_ = nullptr;
};

}  // namespace Kovra
