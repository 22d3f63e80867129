#pragma once
// The hub of values that many screens share and that are not tags: current POI,
// headset flag, period-dial geometry, the current scene's camera and title, the
// last volume and brightness applied, and the archives to release at the next
// scene change. One live hub also runs the scene-load hook: after every load it
// finds the camera and the title, releases the previous scene's archives and,
// in the panorama scenes, creates the panorama of the current POI.

#include "core/poi_records.h"
#include "core/xml_element.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/connection.h"
#include "platform/engine/ref.h"

#include <cstdint>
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
class XMLObject;
}

class Data360Manager : public engine::Behaviour {
public:
    // Its scene fields and operations, in the registry, and the run-wide
    // values below with their start values (engine::RunState).
    static void bind();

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

    // --- this scene ---
    engine::Ref<engine::Camera> mainCam;
    engine::Ref<engine::Text> topBarText;
    // The title of the audio bar, which shows the current commentary's title.
    engine::Ref<engine::Text> audioTopBarText;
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
    engine::SceneObject* LoadPictosFromXML(const Kovra::XElement& picto, engine::SceneObject* parent);
    // Moves a picto under the parent of its period (1 to 3), keeping its local pose.
    void SetPictoParent(engine::SceneObject* picto, std::int32_t epoque);

    // The scene-load hook, run after every load by the serving hub.
    void OnSceneLoaded(const std::string& sceneName);

    // Adds the component registered under `typeName` to `object` and gives it
    // `content`: the panorama components are created by name, so the panorama
    // viewer only registers its types ("Pano", "PictoManager"). Until it does,
    // stand-ins of those names are registered on first use (xml_placeholders.h).
    // Null, with a log line, when the name is not an XML-bound type.
    static Kovra::XMLObject* addXmlObject(engine::SceneObject& object, const std::string& typeName,
                                          const Kovra::XElement& content);

private:
    engine::Connection loadedListener_;
    bool listening_ = false;
};
