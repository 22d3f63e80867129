// The tour lines that act: open a scene, let time pass, touch the screen, set
// what the device's sensors say, take a picture, end the tour.
#include "platform/engine/engine.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/scenes.h"
#include "platform/engine/tour_commands.h"
#include "platform/engine/value.h"
#include "platform/headless/harness.h"
#include "platform/headless/tour.h"
#include "platform/headless/tour_commands.h"

#include <algorithm>
#include <cmath>

namespace engine::tour_lines {
namespace {

// Whether the last gps line gave a fix: the location service that starts
// afterwards runs at once.
struct Fix {
    // Set by the gps line and read by the start callback in Tour::installHeadlessSensors. It is
    // static, so it carries over from one tour to the next in the same process.
    bool known = false;
};
Fix& fix() {
    static Fix f;
    return f;
}

// X,Y, or the centre of the active object at PATH (the first argument); none,
// with the line failed in the command's words, when there is no such point.
std::optional<Vec2> pointOrCentre(TourLine& line, const std::string& command) {
    // The callers check the number of arguments first, so there is one to read here.
    const std::string& what = line.args[0];
    // Coordinates are tried before paths: 960,540 is a point, while Canvas/Flags/FR has no comma
    // and is looked up as an object.
    if (std::optional<Vec2> p = point(what)) return p;
    SceneObject* o = findPath(what);
    // The comma operator records the failure in the line, drops fail's result and returns no
    // point.
    if (!o) return line.fail(command + ": no object at " + what), std::nullopt;
    if (!o->activeInHierarchy()) return line.fail(command + ": " + what + " is not active"), std::nullopt;
    std::optional<Vec2> p = screenPointOf(*o);
    if (!p) line.fail(command + ": " + what + " is not on screen");
    return p;
}

bool scene(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    const std::string name = line.args[0];
    Scenes::load(name);
    line.waitFrames = 1;
    // Runs from TourPlayer::advance() after the frame has passed. By then the TourLine is gone, so
    // the name is captured by value. The active scene is compared with the name of the source
    // found, not with the word in the script, because the two may differ in case.
    line.afterFrames = [name](std::string& error) {
        auto source = Scenes::find(name);
        if (source && Scenes::activeName() == source->name) return true;
        error = "scene " + name + " did not open";
        return false;
    };
    return true;
}

bool waitSeconds(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    auto s = parseFloat(line.args[0]);
    if (!s) return line.fail("wait SECONDS");
    // Rounded to the nearest frame: 0.5 is 30 frames, while 0.001 is 0.06 of a frame and becomes
    // none, so the script goes straight on. A negative time also passes no frame.
    line.waitFrames = std::max(0, static_cast<int>(std::lround(*s * Tour::kFrameRate)));
    return true;
}

bool frames(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    auto n = parseInt(line.args[0]);
    if (!n) return line.fail("frames COUNT");
    line.waitFrames = std::max(0, *n);
    return true;
}

bool tap(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    const std::optional<Vec2> at = pointOrCentre(line, "tap");
    // pointOrCentre has already put its message into the line. The centre is worked out once, now:
    // an object that moves while the tap plays is not followed.
    if (!at) return false;
    line.input->tap(*at);
    line.waitForGestures = true;
    return true;
}

bool drag(TourLine& line) {
    const auto& a = line.args;
    // A wrong number of words or a missing arrow is answered with unknown(); the right shape with
    // an unreadable number is answered with the usage text. The other commands here split the two
    // cases in the same way.
    if (a.size() != 4 || a[1] != "->") return line.unknown();
    auto from = point(a[0]), to = point(a[2]);
    auto s = parseFloat(a[3]);
    if (!from || !to || !s) return line.fail("drag X,Y -> X,Y SECONDS");
    // For "drag 960,540 -> 700,540 0.5" this queues 30 frames of movement; the player then waits
    // until the input is idle.
    line.input->drag(*from, *to, framesFor(*s));
    line.waitForGestures = true;
    return true;
}

bool pinch(TourLine& line) {
    const auto& a = line.args;
    // The distances are single numbers and only the centre is a point: "pinch 960,540 200 -> 400
    // 0.4" has five arguments and takes 24 frames.
    if (a.size() != 5 || a[2] != "->") return line.unknown();
    auto c = point(a[0]);
    auto d0 = parseFloat(a[1]), d1 = parseFloat(a[3]), s = parseFloat(a[4]);
    if (!c || !d0 || !d1 || !s) return line.fail("pinch X,Y FROM -> TO SECONDS");
    line.input->pinch(*c, *d0, *d1, framesFor(*s));
    line.waitForGestures = true;
    return true;
}

bool scroll(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 2 && a.size() != 3) return line.unknown();
    const std::optional<Vec2> at = pointOrCentre(line, "scroll");
    if (!at) return false;
    // The wheel steps are written like a point and read by the same function: 0,-3 gives x 0 and y
    // -3.
    auto steps = point(a[1]);
    auto secs = a.size() == 3 ? parseFloat(a[2]) : std::optional<float>(0.0f);
    // Infinite or NaN steps are refused before they can reach the engine as a scroll amount.
    if (!steps || !secs || !std::isfinite(steps->x) || !std::isfinite(steps->y))
        return line.fail("scroll X,Y|PATH DX,DY [SECONDS]");
    // Without SECONDS the time is 0 and the whole scroll falls into one frame; with 0.5 it is
    // spread over 30.
    line.input->scroll(*at, *steps, *secs > 0 ? framesFor(*secs) : 1);
    line.waitForGestures = true;
    return true;
}

bool gyro(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 3) return line.unknown();
    auto x = parseFloat(a[0]), y = parseFloat(a[1]), z = parseFloat(a[2]);
    if (!x || !y || !z) return line.fail("gyro PITCH YAW ROLL");
    InputState& in = Input::state();
    // Written in two places: into the state, so that it holds at once, and into the scripted
    // input, which writes it again every frame.
    in.gyroAttitude = Quat::euler(*x, *y, *z);
    line.input->setGyroAttitude(in.gyroAttitude);
    line.waitFrames = 1;
    return true;
}

bool accel(TourLine& line) {
    const auto& a = line.args;
    if (a.size() != 3) return line.unknown();
    auto x = parseFloat(a[0]), y = parseFloat(a[1]), z = parseFloat(a[2]);
    if (!x || !y || !z) return line.fail("accel X Y Z");
    // Unlike the gyroscope attitude, this is not handed to the scripted input, so it lasts only
    // until something else writes the acceleration.
    Input::state().acceleration = {*x, *y, *z};
    line.waitFrames = 1;
    return true;
}

bool gps(TourLine& line) {
    const auto& a = line.args;
    InputState& in = Input::state();
    if (a.size() == 1 && a[0] == "off") {
        fix().known = false;
        // A service that was never started stays Stopped; in any other state it becomes Failed, as
        // if the signal were lost.
        if (in.locationStatus != LocationStatus::Stopped) in.locationStatus = LocationStatus::Failed;
        line.waitFrames = 1;
        return true;
    }
    if (a.size() != 2) return line.unknown();
    auto lat = parseFloat(a[0]), lon = parseFloat(a[1]);
    if (!lat || !lon) return line.fail("gps LATITUDE LONGITUDE");
    // Remembered even while the service is stopped, so that one started later finds the fix.
    fix().known = true;
    in.location.latitude = *lat;
    in.location.longitude = *lon;
    // The engine's unscaled time, not the time of day. Engine::current() needs a running engine.
    in.location.timestamp = Engine::current().time().unscaledTime;
    // Only a service waiting for its first fix changes state. One already running just gets the
    // new position, and a stopped one is not started by a gps line.
    if (in.locationStatus == LocationStatus::Initializing) in.locationStatus = LocationStatus::Running;
    line.waitFrames = 1;
    return true;
}

bool battery(TourLine& line) {
    if (line.args.size() != 2) return line.unknown();
    auto level = parseFloat(line.args[0]);
    if (!level) return line.fail("battery LEVEL STATE");
    InputState& in = Input::state();
    in.batteryLevel = *level;
    const std::string& st = line.args[1];
    // A word outside these four does not fail the line: it sets Unknown, which is how a script
    // asks for that state.
    in.batteryStatus = st == "charging"      ? BatteryStatus::Charging
                       : st == "discharging" ? BatteryStatus::Discharging
                       : st == "full"        ? BatteryStatus::Full
                       : st == "notcharging" ? BatteryStatus::NotCharging
                                             : BatteryStatus::Unknown;
    line.waitFrames = 1;
    return true;
}

bool network(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    const std::string& n = line.args[0];
    InputState& in = Input::state();
    if (n == "wifi")
        in.reachability = NetworkReachability::ViaLocalAreaNetwork;
    else if (n == "mobile")
        in.reachability = NetworkReachability::ViaCarrierDataNetwork;
    else if (n == "none")
        in.reachability = NetworkReachability::NotReachable;
    else
        return line.fail("network wifi|mobile|none");
    // Reached only for one of the three words, so a bad one leaves both the state and the scripted
    // input as they were. The second copy is needed because a desktop window reads its own
    // reachability each frame.
    line.input->setReachability(in.reachability);
    line.waitFrames = 1;
    return true;
}

bool screenshot(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    // The player moves the name to pendingScreenshot, where the backend finds it while drawing the
    // frame waited for here.
    line.screenshot = line.args[0];
    line.waitFrames = 1;
    return true;
}

bool quit(TourLine& line) {
    if (!line.args.empty()) return line.unknown();
    // The player turns this into the Done state and checks the log before it reports the result.
    line.end = true;
    return true;
}

}  // namespace

// Having no point is an ordinary answer, not an error: pointOrCentre then takes the text for a
// path. The split is at the first comma, and both halves must be numbers.
std::optional<Vec2> point(const std::string& text) {
    auto comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto x = parseFloat(text.substr(0, comma));
    auto y = parseFloat(text.substr(comma + 1));
    if (!x || !y) return std::nullopt;
    return Vec2{*x, *y};
}

std::optional<Vec2> screenPointOf(SceneObject& object) {
    // The function is the one a test may have replaced. While nobody has set one there is no
    // point, and the line fails as not on screen.
    auto& fn = testing::Harness::screenPointOf();
    return fn ? fn(object) : std::nullopt;
}

int framesFor(float seconds) {
    // At 60 frames a second 0.4 s is 24 frames, and 0 s still gives 1, so that a gesture has a
    // frame to happen in.
    return std::max(1, static_cast<int>(std::lround(seconds * Tour::kFrameRate)));
}

void addInputCommands() {
    // TourPlayer's constructor looks for "scene" to tell whether the tour's own lines are in the
    // table yet, so this name has to stay registered.
    TourCommands::add("scene", {"NAME"}, "loads the scene (names match without regard to case)", scene);
    TourCommands::add("wait", {"S"}, "lets S seconds pass", waitSeconds);
    TourCommands::add("frames", {"N"}, "lets N frames pass", frames);
    TourCommands::add("tap", {"PATH", "X,Y"}, "taps the centre of the UI object at PATH, or a screen point",
                      tap);
    TourCommands::add("drag", {"X,Y -> X,Y S"}, "one finger from, to, over S seconds", drag);
    TourCommands::add("pinch", {"X,Y D0 -> D1 S"},
                      "two fingers around a centre, their distance going from D0 to D1 over S seconds",
                      pinch);
    TourCommands::add("scroll", {"PATH DX,DY [S]", "X,Y DX,DY [S]"},
                      "the mouse wheel over an object or a point, DY steps (negative: further down)", scroll);
    TourCommands::add("gyro", {"PITCH YAW ROLL"},
                      "the gyroscope attitude in Euler degrees, held from then on", gyro);
    TourCommands::add("accel", {"X Y Z"}, "the acceleration in g (0 0 -1: lying flat, face up)", accel);
    TourCommands::add("gps", {"LAT LON", "off"}, "a location fix / the location service stops", gps);
    TourCommands::add("battery", {"LEVEL STATE"},
                      "the battery level 0..1 and state: charging, discharging, full, notcharging", battery);
    TourCommands::add("network", {"wifi|mobile|none"}, "the network reachability", network);
    TourCommands::add("screenshot", {"FILE.png"}, "a picture of the next frame, in a window only (--window)",
                      screenshot);
    TourCommands::add("quit", {}, "ends the tour here (the quit steps follow)", quit);
}

}  // namespace engine::tour_lines

namespace engine {

void Tour::installHeadlessSensors() {
    LocationProvider p;
    p.start = [](float, float) {
        // With a fix already known, a service that starts runs at once. Otherwise the status is
        // left alone, and a later gps line moves it from Initializing to Running.
        if (tour_lines::fix().known) Input::state().locationStatus = LocationStatus::Running;
    };
    // There is no device to switch off, so stopping needs no work here.
    p.stop = [] {};
    Input::setLocationProvider(p);
}

}  // namespace engine
