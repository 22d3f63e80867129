// The tour lines that check the scene's objects (active, faded out, their
// texts, children, places and animator triggers, the main camera's sky), the
// log and which scene is open.
#include "platform/assets/material.h"
#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/tour_commands.h"
#include "platform/engine/value.h"
#include "platform/headless/tour.h"
#include "platform/headless/tour_commands.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>

namespace engine::tour_lines {
namespace {

// Whether a line other than the tour's own echo of its script contains text.
bool loggedOutsideTour(const std::string& text) {
    // Lines that begin with the echo prefix are left out because a script line such as expect-log
    // "ready" holds the very text it looks for and would otherwise find itself. What log-hits and
    // log-texts write carries the same prefix, so it does not count either. The search is a
    // case-sensitive substring match.
    for (const auto& l : log::captured())
        if (l.text.rfind(Tour::kEcho, 0) != 0 && l.text.find(text) != std::string::npos) return true;
    return false;
}

// Looks only at what has been captured up to this call. The text need not be the whole line:
// "ready" is found in "scene ready".
bool expectLog(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    if (loggedOutsideTour(line.args[0])) return true;
    return line.fail("expected a log line containing \"" + line.args[0] + "\"");
}

// The counterpart of expectLog over the same search, so for one text at one moment exactly one of
// the two holds. A line logged after this call is not seen, so its place in the script matters.
bool expectNoLog(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    if (!loggedOutsideTour(line.args[0])) return true;
    return line.fail("unexpected log line containing \"" + line.args[0] + "\"");
}

// A path that finds nothing counts as not active: "PATH false" passes for an absent object as well
// as for an inactive one.
bool expectActive(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.unknown();
    SceneObject* o = findPath(a[0]);
    // Only the exact word "true" asks for an active object; every other word is taken as false.
    const bool want = a[1] == "true";
    const bool is = o && o->activeInHierarchy();
    if (is == want) return true;
    // "does not exist" can only appear when true was wanted, since a missing object already
    // satisfies false.
    return line.fail(a[0] + (o ? (is ? " is active" : " is not active") : " does not exist"));
}

// Active, and not faded out by the canvas groups above (a panel that a tag
// switch hides by its alpha stays active).
bool expectVisible(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.unknown();
    SceneObject* o = findPath(a[0]);
    const bool want = a[1] == "true";
    // The order matters: groupAlpha takes a reference, so the null test must come first. An alpha
    // of 0.01 or less counts as faded out, so a fade that stops just short of zero is still
    // hidden. The object's own colour and its place on the screen are not looked at, unlike in
    // expect-shown.
    const bool is = o && o->activeInHierarchy() && CanvasGroup::groupAlpha(*o) > 0.01f;
    if (is == want) return true;
    return line.fail(a[0] + (o ? (is ? " is visible" : " is not visible") : " does not exist"));
}

bool expectScene(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    // The names must match exactly, including case.
    if (Scenes::activeName() == line.args[0]) return true;
    return line.fail("expected scene " + line.args[0] + ", showing " + Scenes::activeName());
}

// The names of an object's children in order (the site map's buttons).
bool expectChildren(TourLine& line) {
    const auto& a = line.args;
    if (a.empty()) return line.fail("expect-children PATH [NAME ...]");
    SceneObject* o = findPath(a[0]);
    if (!o) return line.fail("no object at " + a[0]);
    std::vector<std::string> names;
    for (const auto& c : o->children())
        if (!c->destroyed()) names.push_back(c->name);
    // The form of std::equal with both ends also compares the lengths, so children "A B" do not
    // match an expected "A". With PATH alone the expected range is empty, and the line passes only
    // if there are no children.
    if (std::equal(names.begin(), names.end(), a.begin() + 1, a.end())) return true;
    std::string error = "children of " + a[0] + ":";
    for (const auto& n : names) error += " " + n;
    return line.fail(error);
}

bool expectText(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.fail("expect-text PATH \"text\"");
    SceneObject* o = findPath(a[0]);
    if (!o) return line.fail("no object at " + a[0]);
    std::string shown;
    // A plain Text wins when the object carries both kinds of label. The string is read from the
    // component whether or not the label can be seen; expect-shown is the check for what is on the
    // screen.
    if (auto* t = o->getComponent<Text>())
        shown = t->text;
    else if (auto* r = o->getComponent<RichText>())
        shown = r->text;
    else
        return line.fail(a[0] + " has no text");
    if (shown == a[1]) return true;
    return line.fail(a[0] + " shows \"" + shown + "\", expected \"" + a[1] + "\"");
}

// How far apart two objects are (world units), within MIN to MAX: the 3D
// viewer's camera and the model it turns round.
bool expectDistance(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 4) return line.fail("expect-distance PATH PATH MIN MAX");
    SceneObject* from = findPath(a[0]);
    SceneObject* to = findPath(a[1]);
    // Names the first path that was not found; when both are missing, that is the first argument.
    if (!from || !to) return line.fail("no object at " + (from ? a[1] : a[0]));
    const std::optional<float> lo = parseFloat(a[2]), hi = parseFloat(a[3]);
    if (!lo || !hi) return line.fail("expect-distance PATH PATH MIN MAX: MIN and MAX are numbers");
    const float d = Vec3::distance(from->transform().position(), to->transform().position());
    // Both bounds are inclusive: with 2 and 5, a distance of exactly 5 passes. A MIN above MAX can
    // never pass.
    if (d >= *lo && d <= *hi) return true;
    return line.fail(a[0] + " is " + std::to_string(d) + " from " + a[1] + ", expected " + a[2] + " to " +
                     a[3]);
}

// A float of the main camera's sky material (the panorama's "_Blend").
bool expectSky(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.fail("expect-sky PROPERTY VALUE");
    const std::optional<float> want = parseFloat(a[1]);
    if (!want) return line.fail("expect-sky PROPERTY VALUE: '" + a[1] + "' is no number");
    Camera* cam = Camera::main();
    // A missing camera and a camera without a sky material end in the same failure below.
    Material* sky = cam ? cam->skyMaterial.get() : nullptr;
    if (!sky) return line.fail("the main camera has no sky material");
    // Asked before getFloat so that a misspelt property is told apart from one with the wrong
    // value.
    if (!sky->hasFloat(a[0])) return line.fail("the sky material has no " + a[0]);
    const float is = sky->getFloat(a[0]);
    // The tolerance absorbs rounding and the tail of a blend: for a wanted 0.5, 0.495 passes and
    // 0.52 does not.
    if (std::fabs(is - *want) <= 0.01f) return true;
    return line.fail("the sky's " + a[0] + " is " + std::to_string(is) + ", expected " + a[1]);
}

bool expectTrigger(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2) return line.fail("expect-trigger PATH TRIGGER");
    SceneObject* o = findPath(a[0]);
    auto* anim = o ? o->getComponent<Animator>() : nullptr;
    // A missing object and an object without an Animator are reported alike.
    if (!anim) return line.fail("no animator at " + a[0]);
    const auto& fired = anim->firedTriggers();
    // The trigger may stand anywhere in the list; neither its position nor how often it fired
    // matters.
    if (std::find(fired.begin(), fired.end(), a[1]) != fired.end()) return true;
    return line.fail("the animator at " + a[0] + " has not fired " + a[1]);
}

}  // namespace

// The check functions are local to this file, so these entries are the way to reach them. Each
// function checks its own argument count, and several repeat their usage in a failure message, so
// a change of arguments has to be made in both places.
void addSceneCommands() {
    TourCommands::add("expect-log", {"\"text\""},
                      "some log line contains the text (an error line with it does not fail the tour)",
                      expectLog);
    TourCommands::add("expect-no-log", {"\"text\""}, "no log line contains the text", expectNoLog);
    TourCommands::add("expect-active", {"PATH true|false"}, "the object at PATH is active in the hierarchy",
                      expectActive);
    TourCommands::add("expect-visible", {"PATH true|false"},
                      "the object at PATH is active and not faded out by the canvas groups above it",
                      expectVisible);
    TourCommands::add("expect-scene", {"NAME"}, "the active scene's canonical name", expectScene);
    TourCommands::add("expect-children", {"PATH [NAME ...]"},
                      "the object at PATH has exactly these children, in order", expectChildren);
    TourCommands::add("expect-text", {"PATH \"text\""},
                      "the UI text or rich-text label at PATH shows exactly this", expectText);
    TourCommands::add("expect-distance", {"PATH PATH MIN MAX"},
                      "the two objects are MIN to MAX world units apart", expectDistance);
    TourCommands::add("expect-sky", {"PROPERTY VALUE"},
                      "a float of the main camera's sky material is VALUE (within 0.01)", expectSky);
    TourCommands::add("expect-trigger", {"PATH TRIGGER"}, "the animator at PATH has fired this trigger",
                      expectTrigger);
}

}  // namespace engine::tour_lines
