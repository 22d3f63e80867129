/*
 * Runs the map picture: it measures the picture and its frame, places the POI buttons listed in
 * the plan file, pans and zooms, and turns the visitor's coordinate into a place on the map.
 * onCreate finds the image, and the first frame takes the measurements before it builds the
 * buttons, which depend on them. After that, each frame moves the parent frame rather than the
 * picture, and the late step updates UserMapPos for the marker. Buttons and visitor both go from a
 * fraction of the map to an offset from its centre through the static sizes.
 */
#include "map/map_controller.h"

#include "content/active_tags.h"
#include "content/content_text.h"
#include "content/xml_functions.h"
#include "core/data360_manager.h"
#include "core/tag_manager.h"
#include "map/geoloc_manager.h"
#include "map/poi_button.h"
#include "map/popup_poi_ward_controller.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "platform/assets/resources.h"
#include "platform/assets/sprite.h"
#include "platform/engine/camera.h"
#include "platform/engine/gcc_warnings.h"
#include "platform/engine/input.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/run_state.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/engine/value.h"
#include "platform/engine/wake.h"
#include "platform/ui/canvas.h"
#include "platform/ui/event_system.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <string_view>

namespace Kovra {

// The texture's size in pixels, left at 0 when the image has no sprite. The plane sizes below are
// the picture's rectangle in UI units.
float Map_Controller::mapWidth = 0;
float Map_Controller::mapHeight = 0;
float Map_Controller::planeWidth = 0;
float Map_Controller::planeHeight = 0;
engine::Vec3 Map_Controller::zoom_center{0, 0, 0};

namespace {

constexpr float kDeg2Rad = 0.017453292f;

// Content numbers use "." whatever the device's language; spaces around them
// are allowed, infinities and NaN are not.
std::optional<std::int32_t> intNumber(std::string_view text) {
    return engine::parseInt(Kovra::trimmedText(text));
}

std::optional<float> floatNumber(std::string_view text) {
    const std::optional<float> v = engine::parseFloat(Kovra::trimmedText(text));
    if (v && !std::isfinite(*v)) return std::nullopt;
    return v;
}

// Unsigned angle in degrees between two vectors; 0 when either is null.
float angleBetween(engine::Vec2 a, engine::Vec2 b) {
    const float d = std::sqrt((a.x * a.x + a.y * a.y) * (b.x * b.x + b.y * b.y));
    // Also keeps the division below away from zero when one of the vectors has no length.
    if (d < 1e-15f) return 0;
    // Rounding can push the cosine of parallel vectors just past 1, where acos would give NaN.
    const float c = std::clamp((a.x * b.x + a.y * b.y) / d, -1.0f, 1.0f);
    return std::acos(c) / kDeg2Rad;
}

float dot(engine::Vec2 a, engine::Vec2 b) { return a.x * b.x + a.y * b.y; }

// The position of a fraction f across a length, from its centre, in the form
// the content was laid out with: length × (f × pixels − pixels × 0.5) ÷ pixels.
float across(float length, float f, float pixels) {
    // A length of 800 with f 0.75 and 400 pixels gives 800 × (300 − 200) ÷ 400 = 200, and f 0.5
    // gives the centre, 0. Without a pixel size the same place is worked out directly, which
    // avoids dividing by zero.
    if (pixels == 0) return length * (f - 0.5f);
    return length * (f * pixels - pixels * 0.5f) / pixels;
}

// The name a POI's pin shows: its first "nom" of the visit's language, without
// the white space around it; empty when it has none.
std::string pinName(const XElement& poi, const std::vector<std::string>& tags) {
    const XElement nom = XMLfunctions::GetFirstChildElement(poi, "nom", tags);
    return nom ? contentMarkup(trimmedText(nom.value())) : std::string();
}

// Writes the name into the first text label below the button. The child of
// the button that holds the label (its plate) is shown only with a name, so
// a POI without one has a bare pin rather than an empty plate.
void labelPin(engine::SceneObject& button, const std::string& name) {
    std::vector<engine::SceneObject*> open;
    for (const auto& c : button.children()) open.push_back(c.get());
    // The list is used as a stack, so it is reversed to visit the first child first. The walk goes
    // down into each child before its next sibling, which makes "first label" mean first in scene
    // order.
    std::reverse(open.begin(), open.end());
    while (!open.empty()) {
        engine::SceneObject* o = open.back();
        open.pop_back();
        auto* rich = o->getComponent<engine::RichText>();
        // When an object carries both kinds of text, the rich one takes the name.
        auto* plain = rich ? nullptr : o->getComponent<engine::Text>();
        if (rich || plain) {
            if (rich) rich->text = name;
            if (plain) plain->text = name;
            // Climbs from the label to the button's direct child: for button > plate > label it
            // stops at the plate. A label directly below the button is its own plate.
            engine::SceneObject* plate = o;
            while (plate->parent() && plate->parent() != &button) plate = plate->parent();
            plate->setActive(!name.empty());
            return;
        }
        const auto& below = o->children();
        for (auto it = below.rbegin(); it != below.rend(); ++it) open.push_back(it->get());
    }
}

}  // namespace

// ---------------------------------------------------------------- set-up

void Map_Controller::onCreate() {
    engine::Image* img = object().getComponent<engine::Image>();
    if (!img) {
        engine::log::error("map: the map controller on " + object().path() +
                           " has no UI image: there is no map");
        // The image reference stays empty, and the later steps that need the picture return early
        // on it.
        return;
    }
    // The picture keeps its own proportions and covers its frame.
    if (auto* fitter = object().getComponent<engine::AspectRatioFitter>()) {
        // The fitter is off while the native size is set and measured, so the ratio comes from the
        // picture and not from an earlier fit. A picture of 2000 by 1000 gives 2. With no height
        // the fitter keeps the ratio it had.
        fitter->setEnabled(false);
        img->setNativeSize();
        const engine::Vec2 size =
            object().rectTransform() ? object().rectTransform()->size() : engine::Vec2{};
        if (size.y > 0) fitter->aspectRatio = size.x / size.y;
        fitter->aspectMode = engine::AspectMode::EnvelopeParent;
        fitter->setEnabled(true);
    } else {
        img->setNativeSize();
    }
    // Must be set before the next call, which reads the image through this reference.
    image = img;
    InitMaterialBlend();
}

void Map_Controller::InitMaterialBlend() {
    engine::Image* img = image.get();
    if (!img) return;
    engine::Material* m = img->material.get();
    // Goes from the material's present blend to 1 without smoothing. An image without a material
    // starts from 0.
    SwitchEpoque(img->material, m ? m->getFloat("_Blend") : 0, 1, false);
}

void Map_Controller::ChangeMaterialBlend(float value) {
    engine::Image* img = image.get();
    if (!img) return;
    engine::Material* m = img->material.get();
    SwitchEpoque(img->material, m ? m->getFloat("_Blend") : 0, value, smoothBlend);
}

void Map_Controller::onFirstFrame() {
    engine::Image* img = image.get();
    if (!img) return;
    engine::Canvas* canvas = img->canvas();
    engine::SceneObject* frame = object().parent();
    if (!canvas || !frame || !frame->rectTransform()) {
        engine::log::error("map: the map picture " + object().path() +
                           " must lie in a frame inside a canvas: it does not pan or zoom");
    } else {
        canvas->refresh();  // settled rectangles before measuring
        Map_Border = frame->rectTransform();
        PlaneDistance = canvas->planeDistance;
        // The inverse scale turns world distances into canvas units, and a scale of practically
        // zero falls back to 1.
        const float scale = canvas->transform().lossyScale().x;
        CanvasScaleInverse = std::fabs(scale) > 1e-12f ? 1.0f / scale : 1.0f;
        // maxZooming is a percentage of the distance to the canvas plane. A plane at 100 with a
        // canvas scale of 0.1 lies 1000 units away, so 50 lets the frame come 500 units closer.
        LimitDistance = PlaneDistance * CanvasScaleInverse * static_cast<float>(maxZooming) * 0.01f;
        // Until this is set panAndZoom does nothing, but the buttons below are still built.
        measured_ = true;
    }
    if (engine::RectTransform* rt = object().rectTransform()) {
        planeWidth = rt->size().x;
        planeHeight = rt->size().y;
    }
    // The pixel size has to be read before the sprite is released a few lines below.
    const engine::Sprite* sprite = img->sprite.get();
    const engine::Texture* texture = sprite ? sprite->texture() : nullptr;
    mapWidth = texture ? static_cast<float>(texture->width()) : 0;
    mapHeight = texture ? static_cast<float>(texture->height()) : 0;
    img->sprite.reset();  // from now on the period material draws the picture

    // Map data already present is kept, not loaded again.
    if (!myMapData) myMapData = MapData::loadForSite();
    ensureRatio();
    // SnapToParcours compares this with distances between fractions of the map's sides, not with
    // pixels.
    m_minDistFromRouteToSnapPX = MinDistFromRouteToSnapPXRatio * minDistFromRouteToSnap;

    // Comes last because button positions need the plane and texture sizes, and the corners in the
    // map data.
    buildFromPlan();
}

void Map_Controller::buildFromPlan() {
    ContentRead plan = readContentFile(kPlanFile);
    // The read result is stored first so that buildFrom can add its own findings to it. All of
    // them are then logged together once the buttons are built.
    lastRead = std::move(plan.result);
    buildFrom(XElement::root(plan.document));
    lastRead.logIssues();
}

void Map_Controller::buildFrom(const XElement& root) {
    if (!root) return;  // the reader named the file and what is wrong with it
    engine::ReadResult& read = lastRead;
    const std::vector<std::string> tags = activeTags();

    MoletteManager::takePeriods(XMLfunctions::GetChildsElements(root, "epoque", tags));

    const TagManager* store = TagManager::instance.get();
    // Without a tag store the visit counts as not guided, and the test in the loop then lets no
    // POI through.
    const bool guided = store && store->GetTag("mode") == "guide";
    const MapData* data = myMapData.get();
    const engine::Vec2 min = data ? data->pointCornerLatlonMin() : engine::Vec2{};
    const engine::Vec2 max = data ? data->pointCornerLatlonMax() : engine::Vec2{};
    // Each axis is later divided by the span between its corners, so a zero span on either one
    // rules out placing buttons.
    const bool framed = data && max.x != min.x && max.y != min.y;
    engine::ObjectTemplate* button = pictoButtonTemplate.get();
    engine::Transform* parent = pictoButtonTemplateParent.get();
    // Unset means the sprite has not been looked up yet, while an empty reference inside means it
    // was looked up and is not there. The lookup thus happens once at most for the whole list.
    std::optional<engine::AssetRef<engine::Sprite>> baseSprite;
    bool warnedFrame = false, warnedTemplate = false;

    for (const XElement& poi : XMLfunctions::GetChildsElements(root, "poi", tags)) {
        const auto onMap = poi.attribute("onMap");
        // Hidden only by the exact text "false"; a missing attribute or another value leaves the
        // POI on the map.
        const bool shown = !(onMap && *onMap == "false");
        const auto idText = poi.attribute("id");
        const auto id = idText ? intNumber(*idText) : std::nullopt;
        if (!id) {
            read.add(
                poi.issue("a poi without a whole-number id ('" + idText.value_or("") + "') has no button"));
            continue;
        }
        const std::string n = std::to_string(*id);
        // A guided visit shows every POI that is on the map; otherwise POI 3 also needs the tag
        // "poi3unlocked". This comes before the coordinate checks, so a POI that is not due to
        // appear raises no message about its coordinates.
        if (guided ? !shown : !(shown && store && store->ContainTag("poi" + n + "unlocked"))) continue;

        const auto xText = poi.attribute("x"), yText = poi.attribute("y");
        const auto lat = xText ? floatNumber(*xText) : std::nullopt;
        const auto lon = yText ? floatNumber(*yText) : std::nullopt;
        if (!xText || !yText) {
            read.add(poi.issue("poi " + n + " has no coordinate " + (!xText ? "x" : "y") +
                               ": it has no button on the map"));
            continue;
        }
        if (!lat || !lon) {
            read.add(poi.issue("poi " + n + " has a coordinate " + (!lat ? "x '" + *xText : "y '" + *yText) +
                               "' that is not a number: it has no button on the map"));
            continue;
        }
        // Tested inside the loop so that missing corners are reported only when a POI would have
        // had a button, and once rather than for each POI.
        if (!framed) {
            if (!warnedFrame)
                read.add(engine::ReadIssue{"DataBases/MapData", 0,
                                           "no map corners (CornerPointLatlonMin/Max): the POIs of " +
                                               std::string(kPlanFile) + " have no buttons",
                                           engine::log::Level::Warning});
            warnedFrame = true;
            continue;
        }
        if (!button || !parent) {
            if (!warnedTemplate)
                engine::log::error("map: the map controller on " + object().path() +
                                   " has no POI button template or no container for them: no POI buttons");
            warnedTemplate = true;
            continue;
        }
        engine::SceneObject* b = button->instantiate(&parent->object());
        if (!b) continue;
        b->name = "POI" + n;
        labelPin(*b, pinName(poi, tags));
        if (auto* img = b->getComponent<engine::Image>()) {
            if (!baseSprite) {
                // Only when the app carries it: the template's own picture stays otherwise.
                baseSprite = engine::Resources::exists(kButtonSprite, typeid(engine::Sprite))
                                 ? engine::Resources::load<engine::Sprite>(kButtonSprite)
                                 : engine::AssetRef<engine::Sprite>();
            }
            if (*baseSprite) img->sprite = *baseSprite;
        }
        // GCC 12: lat and lon were checked above (a POI without them has no button),
        // yet inlining std::optional reports their values as maybe unset (GCC bug 80635).
        VESTIGE_GCC_IGNORE("-Wmaybe-uninitialized");
        // The min corner gives 0 and the max corner 1. Nothing is clamped, so a POI outside the
        // corners lands outside the picture.
        const float fx = (*lat - min.x) / (max.x - min.x);
        const float fy = (*lon - min.y) / (max.y - min.y);
        VESTIGE_GCC_IGNORE_END;
        const float X = across(planeWidth, fx, mapWidth);
        const float Y = -across(planeHeight, fy, mapHeight);
        engine::Transform& t = b->transform();
        // The depth is the one the template gave the button.
        t.setLocalPosition({X, Y, t.localPosition().z});
        // Both components are optional on the template. The ward receives the coordinate as
        // written in the plan, not the map fraction.
        if (auto* p = b->getComponent<POIButton>()) p->setPoiIndex(*id);
        if (auto* ward = b->getComponent<PopupPOIWardController>()) ward->GPScoord = {*lat, *lon};
    }

    const XElement picto = XMLfunctions::GetFirstChildElement(root, "Picto", tags);
    if (picto) {
        if (Data360Manager* hub = Data360Manager::instance.get())
            hub->LoadPictosFromXML(picto, &object());
        else
            engine::log::warning(
                std::string("map: ") + kPlanFile +
                ": the map's pictos need the shared globals hub (Data360Manager) in the scene");
    }
}

// ---------------------------------------------------------------- each frame

void Map_Controller::onFrame() { panAndZoom(); }

void Map_Controller::panAndZoom() {
    engine::RectTransform* border = Map_Border.get();
    engine::Image* img = image.get();
    if (!measured_ || !border || !img) return;
    // Comes before the reads of the pointer, zoom and move values below.
    Input_Manager::updateForThisFrame();
    // A finger that came down on a button (a POI, the dial) works that button
    // for as long as it stays down, and does not pan the map once it slides off.
    const engine::Touch* first = engine::Input::touch(0);
    if (!first) touchBeganOverUi_ = false;
    const bool over = engine::EventSystem::isPointerOverUI(Input_Manager::pointerID);
    // Decided when the finger lands and kept until no finger is left, whatever it slides over in
    // between.
    if (first && first->phase == engine::TouchPhase::Began) touchBeganOverUi_ = over;
    if (over || touchBeganOverUi_) return;
    engine::Camera* cam = nullptr;
    // The hub's camera goes first, and the main camera stands in when there is no hub or it has
    // none.
    if (Data360Manager* hub = Data360Manager::instance.get()) cam = hub->mainCam.get();
    if (!cam) cam = engine::Camera::main();
    if (!cam) return;

    const engine::Vec3 local = border->localPosition();
    // Distance from the camera to the frame in canvas units. The frame's z is 0 or negative, so a
    // plane 1000 away with z at -200 leaves 800.
    const float depth = PlaneDistance * CanvasScaleInverse + local.z;
    zoom_center = cam->screenToWorldPoint(
        {Input_Manager::Zoom_Center.x, Input_Manager::Zoom_Center.y, std::fabs(depth)});
    const engine::Transform& ct = cam->transform();
    const engine::Vec3 dir = zoom_center - ct.position();
    const engine::Vec3 n = dir.normalized();
    const float dirLength = dir.length();
    // Clamped for acos, and a zero-length direction counts as straight ahead.
    const float cosA =
        dirLength > 0 ? std::clamp(engine::Vec3::dot(dir, ct.forward()) / dirLength, -1.0f, 1.0f) : 1.0f;
    const float a = std::acos(cosA) / kDeg2Rad;
    const float step = Input_Manager::Zoom_value * speedZooming;
    // The slice of the viewing ray between the frame's present plane and the one it moves to. For
    // a step of 100 seen 60 degrees off axis, the slice is 100 ÷ 0.5 = 200 long, about 173 of it
    // sideways. Taking that sideways part off the frame's position keeps the picture point under
    // the zoom centre in place.
    const engine::Vec3 shift = dir - n * ((depth - step) / std::cos(a * kDeg2Rad));
    // Without a zoom the slice should be zero but may hold rounding residue, which would make a
    // still map creep.
    const float k = step == 0 ? 0.0f : 1.0f;

    const engine::Vec2 rect = object().rectTransform() ? object().rectTransform()->size() : engine::Vec2{};
    // The height the camera sees at this depth: 1000 away with a field of view of 60 degrees gives
    // about 1155.
    const float view = 2 * depth * std::tan(cam->fieldOfView * 0.5f * kDeg2Rad);
    // Half the difference between picture and view is how far the frame may move either way from
    // the centre. The absolute value keeps the lower bound below the upper one, as std::clamp
    // requires, when the picture is smaller than the view.
    const float halfW = std::fabs(rect.x - view * cam->aspect()) * 0.5f;
    const float halfH = std::fabs(rect.y - view) * 0.5f;

    const engine::Vec3 moved{
        std::clamp(local.x + Input_Manager::DeltaMove_value.x - k * shift.x, -halfW, halfW),
        std::clamp(local.y + Input_Manager::DeltaMove_value.y - k * shift.y, -halfH, halfH),
        std::clamp(local.z - step, -LimitDistance, 0.0f)};
    // A frame is requested only for a real change, so a still map asks for none.
    if (moved.x != local.x || moved.y != local.y || moved.z != local.z) {
        border->setLocalPosition(moved);
        engine::wake::requestFrame();
    }
}

void Map_Controller::onLateFrame() { UserMapPosUpdate(); }

void Map_Controller::UserMapPosUpdate() {
    if (!Geoloc_Manager::Spotted) return;
    const MapData* data = myMapData.get();
    if (!data) return;
    const engine::Vec2 min = data->pointCornerLatlonMin(), max = data->pointCornerLatlonMax();
    // Equal corners on an axis would divide by zero, so the last position stands.
    if (max.x == min.x || max.y == min.y) return;
    const engine::Vec2 c = Geoloc_Manager::Currend_coord;
    // The axes are swapped because x holds the latitude, which runs up the map, and y the
    // longitude, which runs across it. With corners (45, 5) and (45.2, 5.4), the coordinate
    // (45.05, 5.3) becomes 0.75 across and 0.25 up.
    engine::Vec2 P{(c.y - min.y) / (max.y - min.y), (c.x - min.x) / (max.x - min.x)};
    // Only the first route is followed, and it needs two points to form a segment.
    if (!data->myParcours.empty() && data->myParcours.front().PointsList.size() >= 2)
        P = SnapToParcours(P, data->myParcours.front().PointsList, m_minDistFromRouteToSnapPX);
    const engine::Vec2 pos{across(planeWidth, P.x, mapWidth), across(planeHeight, P.y, mapHeight)};
    if (!(pos == UserMapPos)) {
        UserMapPos = pos;
        engine::wake::requestFrame();
    }
}

// Moves P onto the route when it lies within T of it, and otherwise returns P unchanged. It finds
// the nearest route point A, then weighs the segments that meet there.
engine::Vec2 Map_Controller::SnapToParcours(engine::Vec2 P, const std::vector<engine::Vec2>& pointsFromTop,
                                            float T) {
    const std::size_t N = pointsFromTop.size();
    if (N < 2) return P;
    // Route points measure y from the top while P measures it from the bottom, so each is flipped
    // as it is read.
    auto R = [&](std::size_t i) { return engine::Vec2{pointsFromTop[i].x, 1 - pointsFromTop[i].y}; };

    std::size_t nearest = 0;
    float best = 0;
    // Stops before the last point, so the nearest one has a successor for the code below to use.
    for (std::size_t i = 0; i + 1 < N; ++i) {
        const engine::Vec2 d = P - R(i);
        const float sq = dot(d, d);
        if (i == 0 || sq < best) {
            best = sq;
            nearest = i;
        }
    }
    const engine::Vec2 A = R(nearest);
    const engine::Vec2 PA = P - A;
    // 1 when P lies ahead of A in the direction of X or level with A, and -1 when it lies behind.
    auto side = [&](engine::Vec2 X) { return dot(PA, X - A) >= 0 ? 1 : -1; };
    // Distance from P to the line through A and X: a P 0.05 from A at 30 degrees to the line is
    // 0.025 away. If X coincides with A the angle is 0 and so is the distance, and project then
    // returns A.
    auto dist = [&](engine::Vec2 X) { return PA.length() * std::sin(angleBetween(PA, X - A) * kDeg2Rad); };
    auto project = [&](engine::Vec2 X) {
        const engine::Vec2 d = X - A;
        const float l = d.length();
        if (l == 0) return A;
        const engine::Vec2 u = d / l;
        // The foot of the perpendicular on the line: with A at (0, 0) and X at (0.4, 0), P (0.1,
        // 0.02) goes to (0.1, 0).
        return A + u * dot(PA, u);
    };

    // The route's start has one segment. A P behind it can only snap to the start itself.
    if (nearest == 0) {
        const engine::Vec2 X = R(1);
        if (dot(PA, X - A) < 0) return PA.length() <= T ? A : P;
        return dist(X) <= T ? project(X) : P;
    }
    const engine::Vec2 B = R(nearest - 1), C = R(nearest + 1);
    // At an inner point, being within T of the corner wins over both segments.
    if (PA.length() <= T) return A;
    const int sB = side(B), sC = side(C);
    // P is ahead of A along just one of the two segments, so that one alone is considered.
    if (sB != sC) {
        if (sB == 1) return dist(B) <= T ? project(B) : P;
        return dist(C) <= T ? project(C) : P;
    }
    const float dB = dist(B), dC = dist(C);
    // Past this test at least one line is within T, so the smaller distance chosen below is within
    // it too. Equal distances favour neither segment and give the corner.
    if (dB > T && dC > T) return P;
    if (dB == dC) return A;
    return dB < dC ? project(B) : project(C);
}

void Map_Controller::bind() {
    using engine::RunState;
    RunState::add(mapWidth);
    RunState::add(mapHeight);
    RunState::add(planeWidth);
    RunState::add(planeHeight);
    RunState::add(zoom_center);
    // UserMapPosUpdate can also be called as an operation outside the late step; an unchanged
    // coordinate leaves the position as it is.
    engine::Registry::add<Map_Controller>("Map_Controller", "Map_Manager")
        .field("maxZooming", &Map_Controller::maxZooming)
        .field("speedZooming", &Map_Controller::speedZooming)
        .field("smoothBlend", &Map_Controller::smoothBlend)
        .field("minDistFromRouteToSnap", &Map_Controller::minDistFromRouteToSnap)
        .field("pictoButtonTemplate", &Map_Controller::pictoButtonTemplate)
        .field("pictoButtonTemplateParent", &Map_Controller::pictoButtonTemplateParent)
        .op("InitMaterialBlend", &Map_Controller::InitMaterialBlend)
        .op("ChangeMaterialBlend", &Map_Controller::ChangeMaterialBlend)
        .op("UserMapPosUpdate", &Map_Controller::UserMapPosUpdate);
}

}  // namespace Kovra
