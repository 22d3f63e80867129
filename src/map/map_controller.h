#pragma once
// The site map: the map picture (a UI image with an aspect-ratio fitter in a
// canvas that the main camera renders at the canvas's plane distance), whose
// parent, the map frame, pans and zooms under the fingers. On its first frame
// it measures the picture, reads "plan.xml" (the POIs and their GPS
// positions, the period names, the map's pictos) and places a button per POI
// that the visit mode allows: every POI meant for the map in the guided mode,
// only those a game unlocked ("poi" + id + "unlocked") in the playful mode.
// Each button's first text label shows the POI's name ("nom") in the visit's
// language; the label's plate is hidden for a POI without a name.
// Late each frame it turns the visitor's coordinate into the marker's
// position, snapped onto the tour path when close enough.
//
// Geography: the buttons map the latitude to x and the longitude downward,
// the marker the longitude to x and the latitude upward; the content (the
// corner coordinates and the button container's turn) makes them agree.

#include "core/xml_element.h"
#include "map/map_manager.h"
#include "platform/assets/object_template.h"
#include "platform/engine/asset.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"

#include <cstdint>
#include <vector>

namespace engine {
class Image;
class RectTransform;
class Transform;
}  // namespace engine

namespace Kovra {

class Map_Controller : public Map_Manager {
public:
    // --- shared: the last map's measures, read by the visitor position ---
    static float mapWidth, mapHeight;      // pixel size of the map picture's texture
    static float planeWidth, planeHeight;  // size of the map picture's rectangle in its canvas
    static engine::Vec3 zoom_center;       // the world point under the pinch centre, last frame

    // --- scene-set ---
    std::int32_t maxZooming = 0;  // percent of the plane distance the map may come closer
    float speedZooming = 100;
    bool smoothBlend = false;
    float minDistFromRouteToSnap = 3;  // metres
    engine::AssetRef<engine::ObjectTemplate> pictoButtonTemplate;
    engine::Ref<engine::Transform> pictoButtonTemplateParent;

    static constexpr const char* kPlanFile = "plan.xml";
    static constexpr const char* kButtonSprite = "UI/Pictos/Bouton_Map_Base";

    void onCreate() override;
    void onFirstFrame() override;
    void onFrame() override;
    void onLateFrame() override;

    void InitMaterialBlend();
    // Bound to the map's period slider (its value).
    void ChangeMaterialBlend(float value);
    void UserMapPosUpdate();

    float minDistFromRouteToSnapPX() const { return m_minDistFromRouteToSnapPX; }
    float limitDistance() const { return LimitDistance; }
    engine::Image* mapImage() const { return image.get(); }

    // A position P on the map (fractions of the picture, y from the bottom)
    // snapped onto the path `pointsFromTop` (fractions, y from the top) when
    // within `threshold`; P itself otherwise or without a path of two points.
    static engine::Vec2 SnapToParcours(engine::Vec2 P, const std::vector<engine::Vec2>& pointsFromTop,
                                       float threshold);

    static void bind();

    // What the last build from "plan.xml" found wrong, each issue at its line
    // (logged as it was built).
    engine::ReadResult lastRead;

protected:
    bool isController() const override { return true; }

private:
    void buildFromPlan();
    // The buttons, period names and pictos of the plan; its issues go to `lastRead`.
    void buildFrom(const XElement& root);
    void panAndZoom();

    engine::Ref<engine::Image> image;
    engine::Ref<engine::RectTransform> Map_Border;
    float PlaneDistance = 0;
    float CanvasScaleInverse = 1;
    float LimitDistance = 0;
    // The snapping distance in map units (behind minDistFromRouteToSnapPX()).
    float m_minDistFromRouteToSnapPX = 0;
    bool measured_ = false;
    bool touchBeganOverUi_ = false;
};

}  // namespace Kovra
