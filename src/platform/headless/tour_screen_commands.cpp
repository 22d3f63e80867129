// The tour lines that look at the screen as the visitor sees it: the texts drawn
// now and what a tap at a point would reach first.
#include "platform/engine/engine.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/tour_commands.h"
#include "platform/headless/tour.h"
#include "platform/headless/tour_commands.h"
#include "platform/ui/event_system.h"
#include "platform/ui/rect_transform_utility.h"
#include "platform/ui/text.h"

#include <cmath>
#include <functional>
#include <vector>

namespace engine::tour_lines {
namespace {

// A text label the visitor sees now: its object is active, the label is
// enabled, not wholly transparent (its colour and the canvas groups above),
// holds more than white space and lies at least partly on the screen. Whether
// something else is drawn over it is not looked at.
struct ShownText {
    SceneObject* object;
    std::string text;
};

bool blank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::vector<ShownText> shownTexts() {
    std::vector<ShownText> out;
    const Screen& screen = Engine::current().screen();
    const auto onScreen = [&](SceneObject& o) {
        const std::optional<Rect> r = ui::screenRectOf(o);
        return r && r->x < static_cast<float>(screen.width) && r->max().x > 0 &&
               r->y < static_cast<float>(screen.height) && r->max().y > 0;
    };
    const auto seen = [](const Graphic* g) {
        return g && g->isActiveAndEnabled() && g->visibleAlpha() > 0.01f;
    };
    std::function<void(SceneObject&)> walk = [&](SceneObject& o) {
        if (o.destroyed() || !o.activeInHierarchy()) return;
        const std::string* text = nullptr;
        if (auto* t = o.getComponent<Text>(); seen(t))
            text = &t->text;
        else if (auto* r = o.getComponent<RichText>(); seen(r))
            text = &r->text;
        if (text && !blank(*text) && onScreen(o)) out.push_back({&o, *text});
        for (const auto& child : o.children()) walk(*child);
    };
    for (SceneObject* root : Engine::current().roots()) walk(*root);
    return out;
}

// A text as a tour line quotes it (see Tour::split).
std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char c : text) {
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out + "\"";
}

// The object's path as the tour's lines name it: "Name[N]" where siblings
// share its name.
std::string tourPath(const SceneObject& o) {
    std::vector<SceneObject*> siblings;
    if (const SceneObject* parent = o.parent())
        for (const auto& c : parent->children()) siblings.push_back(c.get());
    else
        siblings = Engine::current().roots();
    int index = 0;
    int count = 0;
    for (const SceneObject* s : siblings) {
        if (s->destroyed() || s->name != o.name) continue;
        ++count;
        if (s == &o) index = count;
    }
    std::string part = count > 1 ? o.name + "[" + std::to_string(index) + "]" : o.name;
    return o.parent() ? tourPath(*o.parent()) + "/" + part : part;
}

// The paths of the shown texts that are exactly `text`, each after a space.
std::string whereShown(const std::string& text) {
    std::string where;
    for (const ShownText& t : shownTexts())
        if (t.text == text) where += " " + tourPath(*t.object);
    return where;
}

// What a tap at the centre of PATH (or at X,Y) would reach, front-most first.
// `target` is the object at PATH, null for a point.
bool hitsAt(TourLine& line, const std::string& command, SceneObject*& target,
            std::vector<RaycastResult>& hits) {
    const std::string& what = line.args[0];
    target = nullptr;
    std::optional<Vec2> at = point(what);
    if (!at) {
        target = findPath(what);
        if (!target) return line.fail(command + ": no object at " + what);
        at = target->activeInHierarchy() ? screenPointOf(*target) : std::nullopt;
        if (!at) return line.fail(command + ": " + what + " is not on screen");
    }
    hits = EventSystem::raycastAll(*at);
    return true;
}

bool tapText(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    const std::string& text = line.args[0];
    std::vector<SceneObject*> found;
    for (const ShownText& t : shownTexts())
        if (t.text == text) found.push_back(t.object);
    if (found.empty()) return line.fail("tap-text: no text on screen shows \"" + text + "\"");
    if (found.size() > 1) {
        std::string where;
        for (SceneObject* o : found) where += " " + tourPath(*o);
        return line.fail("tap-text: several texts show \"" + text + "\":" + where);
    }
    const std::optional<Vec2> at = screenPointOf(*found.front());
    if (!at) return line.fail("tap-text: \"" + text + "\" is not on screen");
    line.input->tap(*at);
    line.waitForGestures = true;
    return true;
}

bool expectShown(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    if (!whereShown(line.args[0]).empty()) return true;
    return line.fail("no text on screen shows \"" + line.args[0] + "\"");
}

bool expectNotShown(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    const std::string where = whereShown(line.args[0]);
    if (where.empty()) return true;
    return line.fail("\"" + line.args[0] + "\" is shown at" + where);
}

bool expectOnTop(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    SceneObject* target = nullptr;
    std::vector<RaycastResult> hits;
    if (!hitsAt(line, "expect-on-top", target, hits)) return false;
    if (!target) return line.fail("expect-on-top PATH (an object, not a point)");
    SceneObject* top = hits.empty() ? nullptr : hits.front().object.get();
    bool inside = false;
    for (SceneObject* o = top; o && !inside; o = o->parent()) inside = o == target;
    if (inside) return true;
    return line.fail(line.args[0] + " is covered at its centre by " +
                     (top ? tourPath(*top) : "nothing of the UI"));
}

bool logHits(TourLine& line) {
    if (line.args.size() != 1) return line.unknown();
    SceneObject* target = nullptr;
    std::vector<RaycastResult> hits;
    if (!hitsAt(line, "log-hits", target, hits)) return false;
    for (const RaycastResult& h : hits)
        if (h.object) log::info(std::string(Tour::kEcho) + "hit " + tourPath(*h.object));
    return true;
}

bool logTexts(TourLine& line) {
    if (!line.args.empty()) return line.unknown();
    for (const ShownText& t : shownTexts()) {
        const std::optional<Vec2> at = ui::screenCenterOf(*t.object);
        std::string where;
        if (at)
            where = " at " + std::to_string(std::lround(at->x)) + "," + std::to_string(std::lround(at->y));
        log::info(std::string(Tour::kEcho) + "text " + tourPath(*t.object) + " " + quoted(t.text) + where);
    }
    return true;
}

}  // namespace

void addScreenCommands() {
    TourCommands::add("tap-text", {"\"text\""},
                      "taps the centre of the one label on screen that shows exactly this text", tapText);
    TourCommands::add("expect-shown", {"\"text\""}, "some text shown on screen is exactly this", expectShown);
    TourCommands::add("expect-not-shown", {"\"text\""}, "no text shown on screen is exactly this",
                      expectNotShown);
    TourCommands::add("expect-on-top", {"PATH"},
                      "a tap at the centre of PATH reaches it (or something inside it) first", expectOnTop);
    TourCommands::add(
        "log-hits", {"PATH", "X,Y"},
        "writes the UI objects under the centre of PATH (or the point) to the log, front-most first",
        logHits);
    TourCommands::add("log-texts", {}, "writes every shown text to the log, with its path and centre",
                      logTexts);
}

}  // namespace engine::tour_lines
