#pragma once
// The hub of values that many screens share and that are not tags: current POI,
// headset flag, period-dial geometry, the current scene's camera and title, the
// last volume and brightness applied, and the archives to release at the next
// scene change. One live hub also runs the scene-load hook: after every load it
// finds the camera and the title, releases the previous scene's archives and,
// in the panorama scenes, creates the panorama of the current POI.

#include "content/data_records.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine {
class AssetArchive;
class Camera;
class SceneObject;
class Text;
class Transform;
}  // namespace engine

namespace Kovra {
class TAGObject;
}

class Data360Manager : public engine::Behaviour {
public:
    using Document = std::shared_ptr<const pugi::xml_document>;

    // --- shared for the whole run ---
    static engine::Ref<Data360Manager> instance;
    static bool gearBuild;
    static bool moletteRelease;
    static bool switchAngle;
    static float audioVolume;
    static float contraste;
    static std::string langue;
    static float xAngle;
    static float yAngle;
    static float moletteAngle;
    static float angleStart;
    static float angleEnd;
    static float distance;
    static std::int32_t POInum;
    static std::string sceneToLoad;
    static std::vector<engine::AssetRef<engine::AssetArchive>> AssetToUnload;
    static std::optional<::POI> POI;
    static std::shared_ptr<POICatalogue> POIData;
    static engine::Ref<engine::Component> diapoController;

    // Puts every value above back to its start value (tests; a new run).
    static void resetStatics();

    // --- this scene ---
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::Text> topBarText;
    engine::Ref<engine::SceneObject> loadingPanel;
    engine::Ref<engine::Transform> epoque1;
    engine::Ref<engine::Transform> epoque2;
    engine::Ref<engine::Transform> epoque3;
    std::int32_t epoqueCount = 0;
    std::string state;

    ~Data360Manager() override;
    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;

    // Creates the panorama object of the current POI (the argument is not
    // used: the panorama always follows POInum).
    void LoadPictosFromXML(std::int32_t poiIndex);
    // Creates a "PictoManager" object for one picto list of the site map, whose
    // pictos go under `parent`, and hands it to the XML refresher.
    engine::SceneObject* LoadPictosFromXML(const Document& document, pugi::xml_node picto,
                                           engine::SceneObject* parent);
    // Moves a picto under the parent of its period (1 to 3), keeping its local pose.
    void SetPictoParent(engine::SceneObject* picto, std::int32_t epoque);

    // The scene-load hook, run after every load by the serving hub.
    void OnSceneLoaded(const std::string& sceneName);

    // --- seams towards the layers above ---
    // Reads a content file (path relative to the content folder). The content
    // layer installs its reader; the built-in one reads the file directly.
    static std::function<Document(const std::string& path)> readContentDocument;
    // Adds the panorama component to the new "Pano" object and gives it the
    // root element (null when the file had none). The panorama viewer installs
    // it; until then a placeholder component keeps the element.
    static std::function<Kovra::TAGObject*(engine::SceneObject& pano, const Document& document,
                                           pugi::xml_node root)>
        createPano;
    // The same for the site map's picto managers.
    static std::function<Kovra::TAGObject*(engine::SceneObject& manager, const Document& document,
                                           pugi::xml_node picto, engine::SceneObject* parent)>
        createPictoManager;

    // The built-in reader: one log line and nothing for a missing, empty or
    // malformed file; read errors also go to the hub's `state`.
    static Document readContentFile(const std::string& path);

private:
    engine::Connection loadedListener_;
    bool listening_ = false;
};
