#pragma once
// The map's geography and its periods. A plain instance in the map scene loads
// the geographic frame ("DataBases/MapData") when it is created and, on its
// first frame, works out how many map units a metre is from the two reference
// places, which the map controller's snapping distance needs. The map
// controller derives from it and adds the map picture, its buttons, pan and
// zoom and the visitor's position; the period blend of the map picture (a
// material whose "_Blend" cross-fades "_MainTex" to "_Texture2") is set at
// once or glides.

#include "content/data_records.h"
#include "platform/assets/material.h"
#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"

#include <memory>

namespace Kovra {

class Map_Manager : public engine::Behaviour {
public:
    // The Earth's radius in kilometres.
    static constexpr double RayonTerre = 6372.795477598;

    // Great-circle distance in kilometres between two coordinates in degrees.
    // The degree-to-radian factor is pi/180 rounded to single precision, used in
    // double arithmetic, so distances match the ones the content was measured with.
    static double Haversine_calculate(double lat1, double lon1, double lat2, double lon2);

    // --- shared for the whole run ---
    // The map's geographic frame and tour paths; loaded by the plain instance.
    static std::shared_ptr<MapData> myMapData;
    // The visitor marker's local position on the map, in the map picture's
    // canvas units; (0, 0), the map's centre, until the position is known.
    static engine::Vec2 UserMapPos;
    // Map units per metre, from the two reference places.
    static float MinDistFromRouteToSnapPXRatio;
    // The plain instance of the scene (not a map controller).
    static engine::Ref<Map_Manager> instance;

    // --- scene-set ---
    float SwitchMapSpeed = 2;  // fraction of the remaining gap per second of a glide

    void onCreate() override;
    void onFirstFrame() override;

    // The metres and map units between the two reference places, and their
    // ratio. Runs once per plain instance; the controller asks for it before it
    // reads the ratio, whichever first frame comes first.
    void CalculDistanceAB();
    // Runs the plain instance's calculation now unless it ran already.
    static void ensureRatio();

    // Sets the blend of `m` from `currentBlendValue` to `targetBlendValue`: at
    // once, or gliding (`smoothBlend`), a new glide replacing the one under way.
    void SwitchEpoque(engine::AssetRef<engine::Material> m, float currentBlendValue, float targetBlendValue,
                      bool smoothBlend);
    // The glide: each frame the blend closes SwitchMapSpeed × frame time of
    // the remaining gap, and lands on the target within 0.01.
    static engine::Sequence SmoothBlend(Map_Manager* self, engine::AssetRef<engine::Material> m,
                                        float targetBlendValue, float speed);

    bool switchIsRunning() const { return SwitchIsRunning; }
    float currentBlendValue() const { return CurrentBlendValue; }
    double distanceAB() const { return DistanceAB; }
    float distanceABpx() const { return DistanceABpx; }

    static void bind();

protected:
    double DistanceAB = 0;   // metres between the two reference places
    float DistanceABpx = 0;  // map units between them
    float CurrentBlendValue = 0;
    engine::SequenceId LastSequence = 0;
    bool SwitchIsRunning = false;

    // True for the map controller, which shares the statics but not the
    // plain instance's start-up.
    virtual bool isController() const { return false; }

private:
    bool ratioDone_ = false;
};

}  // namespace Kovra
