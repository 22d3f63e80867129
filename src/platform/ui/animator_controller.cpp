/*
 * Reads animator controllers from XML and computes the values of their keyframe tracks. load
 * checks the path, looks in a cache of files and otherwise hands the text to parse, which checks
 * the document and lets build make the controller. build reads parameters, then states, then
 * transitions, because transitions hold state indices and their conditions need declared
 * parameters. A bad part is reported and left out, while a broken document, a wrong root or a lack
 * of states gives null. Once built, a controller is shared, and sample only reads it.
 */
#include "platform/ui/animator_controller.h"

#include "platform/engine/asset.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/settings.h"
#include "platform/engine/value.h"

#include <pugixml.hpp>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>

namespace engine {

namespace {

// Flags step at each key and are written as true or false.
bool isFlag(AnimatedProperty p) {
    // Parsing and sampling both branch on this. A flag left out of it would be blended like a
    // number: with keys of 0 at time 0 and 1 at time 1 the animator, which tests against 0.5,
    // would switch halfway instead of at the second key.
    return p == AnimatedProperty::Active || p == AnimatedProperty::Interactable ||
           p == AnimatedProperty::BlocksRaycasts;
}

// The component count is how many numbers a key needs. Flags and colours are parsed in branches of
// their own that do not look at it.
struct PropertyName {
    const char* name;
    AnimatedProperty property;
    int components;
};
constexpr PropertyName kProperties[] = {
    {"active", AnimatedProperty::Active, 1},
    {"alpha", AnimatedProperty::Alpha, 1},
    {"color", AnimatedProperty::Color, 4},
    {"anchoredPosition", AnimatedProperty::AnchoredPosition, 2},
    {"sizeDelta", AnimatedProperty::SizeDelta, 2},
    {"scale", AnimatedProperty::Scale, 3},
    {"fillAmount", AnimatedProperty::FillAmount, 1},
    // A canvas group's interactable flag: a panel that answers taps only once shown.
    {"interactable", AnimatedProperty::Interactable, 1},
    // Whether it takes pointer hits at all: a hidden layer that taps pass through.
    {"blocksRaycasts", AnimatedProperty::BlocksRaycasts, 1},
};

// A key's value: numbers separated by spaces; true/false for the active,
// interactable and blocksRaycasts flags; a colour may also be "#RRGGBB[AA]";
// one number for scale means uniform.
bool parseKeyValue(const AnimationTrack& track, std::string_view text, float out[4]) {
    // The property and component count of the track must be set before this is called. False means
    // the text does not fit; the caller then drops the key.
    if (isFlag(track.property)) {
        bool b = false;
        if (!fields::parse(text, b)) return false;
        out[0] = b ? 1.0f : 0.0f;
        return true;
    }
    if (track.property == AnimatedProperty::Color) {
        Color c;
        if (!fields::parse(text, c)) return false;
        out[0] = c.r, out[1] = c.g, out[2] = c.b, out[3] = c.a;
        return true;
    }
    std::vector<float> numbers;
    std::size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t')) ++i;
        std::size_t j = i;
        while (j < text.size() && text[j] != ' ' && text[j] != '\t') ++j;
        // Blanks at the end give an empty piece, which is skipped: " 10  20 " yields 10 and 20.
        // One unreadable piece rejects the whole value.
        if (j > i) {
            auto f = parseFloat(text.substr(i, j - i));
            if (!f) return false;
            numbers.push_back(*f);
        }
        i = j;
    }
    // A scale of "2" becomes 2, 2, 2, and "2 3" becomes 2, 3, 1. Both have to be filled up before
    // the count is checked.
    if (track.property == AnimatedProperty::Scale && numbers.size() == 1)
        numbers = {numbers[0], numbers[0], numbers[0]};
    if (track.property == AnimatedProperty::Scale && numbers.size() == 2) numbers.push_back(1);
    // Also keeps the copy within the four floats of out, as no property has more than four
    // components. Empty text has no numbers and fails here; so does "1 2 3" for a position.
    if (static_cast<int>(numbers.size()) != track.components) return false;
    std::copy(numbers.begin(), numbers.end(), out);
    return true;
}

bool parseBoolAttr(const pugi::xml_attribute& a, bool fallback) {
    // A missing attribute and an unreadable one both give the fallback, and no issue is reported.
    if (!a) return fallback;
    bool b = fallback;
    return fields::parse(a.value(), b) ? b : fallback;
}

// Holds a reference to each loaded controller, so one stays in memory with no animator using it
// until clearCache. A null entry stands for a file that was missing or rejected.
std::map<std::string, std::shared_ptr<AnimatorController>>& cache() {
    static std::map<std::string, std::shared_ptr<AnimatorController>> c;
    return c;
}

}  // namespace

void AnimationTrack::sample(float t, float out[4]) const {
    // Leaves out as it was; build keeps no track without keys.
    if (keys.empty()) return;
    const Keyframe* k = &keys.front();
    if (isFlag(property)) {
        // The keys are sorted, so the last match is the latest key reached. With true at 0 and
        // false at 0.5, time 0.49 gives true and 0.5 gives false. Before the first key its value
        // already applies.
        for (const Keyframe& key : keys)
            if (key.time <= t) k = &key;
        std::copy(k->value, k->value + 4, out);
        return;
    }
    // This test and the next deal with times outside the keys, and with a track of one key. The
    // loop below can then count on a key on either side of t.
    if (t <= keys.front().time) {
        std::copy(keys.front().value, keys.front().value + 4, out);
        return;
    }
    if (t >= keys.back().time) {
        std::copy(keys.back().value, keys.back().value + 4, out);
        return;
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        // Stops at the first key not before t. Two keys at the same time make a jump: with 5 and
        // then 8 at time 1, and other keys around them, time 1 gives 5 and just after it the blend
        // starts from 8.
        if (t > keys[i].time) continue;
        const Keyframe& a = keys[i - 1];
        const Keyframe& b = keys[i];
        // With 10 at time 0 and 20 at time 2, time 0.5 gives f = 0.25 and a value of 12.5. Unused
        // components are 0 in both keys and stay 0.
        const float f = b.time > a.time ? (t - a.time) / (b.time - a.time) : 1.0f;
        for (int c = 0; c < 4; ++c) out[c] = lerp(a.value[c], b.value[c], f);
        return;
    }
}

// The index is what transitions, the default state and each animator store, so the states must not
// be reordered once the controller is in use.
int AnimatorController::findState(const std::string& name) const {
    for (std::size_t i = 0; i < states.size(); ++i)
        if (states[i].name == name) return static_cast<int>(i);
    return -1;
}

// The pointer leads into the parameters vector and is valid until a parameter is added, so it must
// not be kept across a declaration in build.
const AnimatorParameter* AnimatorController::findParameter(const std::string& name) const {
    for (const auto& p : parameters)
        if (p.name == name) return &p;
    return nullptr;
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& xml,
                                                              const std::string& source) {
    return logged(source, [&](ReadResult& read) { return parse(xml, source, read); });
}

std::shared_ptr<AnimatorController> AnimatorController::parse(const std::string& xml,
                                                              const std::string& source, ReadResult& read) {
    pugi::xml_document doc;
    // load_buffer parses a copy of the text. The original stays intact for finding the line of an
    // error and for the read context.
    const auto ok = doc.load_buffer(xml.data(), xml.size());
    if (!ok) {
        read.add(ReadIssue{source, parseErrorLine(xml, ok),
                           std::string("not well-formed XML (") + ok.description() + ")", log::Level::Error});
        return nullptr;
    }
    pugi::xml_node root = doc.child("animator");
    if (!root) {
        read.add(ReadIssue{source, 0, "the root element is not <animator>", log::Level::Error});
        return nullptr;
    }
    ReadContext ctx(source, xml);
    auto controller = build(root, source, ctx);
    // Done for a null controller as well, since the issues say why it was rejected.
    read.append(ctx.result);
    return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::build(const pugi::xml_node& root,
                                                              const std::string& source, ReadContext& ctx) {
    auto controller = std::make_shared<AnimatorController>();
    controller->source = source;

    auto declare = [&](const std::string& name, ParameterType type, float def, const pugi::xml_node& at) {
        // The first declaration wins. A trigger or bool named by a transition does not replace the
        // default of an earlier parameter element. If the types differ the clash is reported and
        // the first type stays.
        if (const AnimatorParameter* p = controller->findParameter(name)) {
            if (p->type != type) ctx.error(at, "parameter '" + name + "' used with two types");
            return;
        }
        controller->parameters.push_back({name, type, def});
    };

    // A nameless parameter or one of unknown type is skipped; a condition that refers to it later
    // is then reported too.
    for (pugi::xml_node p : root.children("parameter")) {
        const std::string name = p.attribute("name").value();
        const std::string type = p.attribute("type").value();
        if (name.empty()) {
            ctx.error(p, "parameter without a name");
            continue;
        }
        ParameterType t;
        if (type == "trigger")
            t = ParameterType::Trigger;
        else if (type == "bool")
            t = ParameterType::Bool;
        else if (type == "int")
            t = ParameterType::Int;
        else if (type == "float")
            t = ParameterType::Float;
        else {
            ctx.error(p, "unknown parameter type '" + type + "' for " + name);
            continue;
        }
        // Int and float defaults are both read as floats. An unreadable default becomes 0 with no
        // issue.
        float def = 0;
        if (auto a = p.attribute("default")) {
            if (t == ParameterType::Bool)
                def = parseBoolAttr(a, false) ? 1.0f : 0.0f;
            else
                def = parseFloat(a.value()).value_or(0.0f);
        }
        declare(name, t, def, p);
    }

    for (pugi::xml_node s : root.children("state")) {
        AnimatorState state;
        state.name = s.attribute("name").value();
        if (state.name.empty()) {
            ctx.error(s, "state without a name");
            continue;
        }
        // The first definition stays. Lookups go by name and stop at the first match, so a second
        // one could not be reached by name.
        if (controller->findState(state.name) >= 0) {
            ctx.error(s, "state '" + state.name + "' defined twice");
            continue;
        }
        if (auto a = s.attribute("speed")) state.speed = parseFloat(a.value()).value_or(1.0f);
        // Only the first clip element is read. A state without one is allowed: entering it writes
        // nothing, and objects keep the values they have.
        if (pugi::xml_node c = s.child("clip")) {
            state.hasClip = true;
            state.clip.loop = parseBoolAttr(c.attribute("loop"), false);
            float last = 0;
            for (pugi::xml_node tr : c.children("track")) {
                AnimationTrack track;
                track.path = tr.attribute("path").value();
                const std::string prop = tr.attribute("property").value();
                // Needed because a new track already has a valid property, alpha, so an unknown
                // name could not be told from the property alone.
                bool known = false;
                for (const auto& p : kProperties)
                    if (prop == p.name) {
                        track.property = p.property;
                        track.components = p.components;
                        known = true;
                    }
                if (!known) {
                    ctx.error(tr, "unknown animated property '" + prop + "'");
                    continue;
                }
                // Stops a second report for the same cause: a track whose two keys are both bad
                // gives two issues, not a third about having no keys. If some keys are good, the
                // track is kept with those.
                bool good = true;
                for (pugi::xml_node k : tr.children("key")) {
                    Keyframe key;
                    auto time = parseFloat(k.attribute("time").value());
                    if (!time || !parseKeyValue(track, k.attribute("value").value(), key.value)) {
                        ctx.error(k, "bad key (time '" + std::string(k.attribute("time").value()) +
                                         "', value '" + k.attribute("value").value() + "') for property " +
                                         prop);
                        good = false;
                        continue;
                    }
                    key.time = *time;
                    track.keys.push_back(key);
                }
                if (track.keys.empty()) {
                    if (good) ctx.error(tr, "track without keys for property " + prop);
                    continue;
                }
                // sample needs keys in order of time, but the file may list them in any order. The
                // stable sort keeps keys of equal time as written, which decides the sides of a
                // jump.
                std::stable_sort(track.keys.begin(), track.keys.end(),
                                 [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
                // Has to read the keys before the track is moved away on the next line.
                last = std::max(last, track.keys.back().time);
                state.clip.tracks.push_back(std::move(track));
            }
            // A given duration replaces the last key's time, even a shorter one: keys at 0 and 1
            // with a duration of 0.5 end halfway through the blend. A longer one holds the last
            // values until it is over. A negative or unreadable one is reported and the last key's
            // time stays.
            state.clip.duration = last;
            if (auto a = c.attribute("duration")) {
                auto d = parseFloat(a.value());
                if (d && *d >= 0)
                    state.clip.duration = *d;
                else
                    ctx.error(c, "bad clip duration '" + std::string(a.value()) + "'");
            }
        }
        controller->states.push_back(std::move(state));
    }
    // A controller returned from here has at least one state, so index 0, the initial default, is
    // valid.
    if (controller->states.empty()) {
        ctx.error(root, "no states");
        return nullptr;
    }
    if (auto a = root.attribute("default")) {
        // With no default attribute, or one that names no state, the first state is used.
        const int i = controller->findState(a.value());
        if (i >= 0)
            controller->defaultState = i;
        else
            ctx.error(root, "default state '" + std::string(a.value()) + "' is not defined");
    }

    for (pugi::xml_node t : root.children("transition")) {
        AnimatorTransition tr;
        const std::string from = t.attribute("from").value();
        const std::string to = t.attribute("to").value();
        tr.to = controller->findState(to);
        if (tr.to < 0) {
            ctx.error(t, "transition to unknown state '" + to + "'");
            continue;
        }
        // Tested before the lookup, so a state called "any" cannot be named as a source.
        if (from == "*" || from == "any") {
            tr.from = -1;
        } else {
            tr.from = controller->findState(from);
            // The -1 of a failed lookup must not be stored: in a transition it means any state,
            // and a misspelled source would then interrupt every state. A missing attribute ends
            // here as well, since no state has an empty name.
            if (tr.from < 0) {
                ctx.error(t, "transition from unknown state '" + from + "'");
                continue;
            }
        }
        tr.canTransitionToSelf = parseBoolAttr(t.attribute("canTransitionToSelf"), true);
        // Without the attribute the value stays at -1 and there is no wait. An unreadable one
        // becomes 1, so the clip has to play through once.
        if (auto a = t.attribute("exitTime")) tr.exitTime = parseFloat(a.value()).value_or(1.0f);
        // The short form declares its own parameter, so no parameter element is needed. The
        // declaration stays even if this transition is dropped further down.
        if (auto a = t.attribute("trigger")) {
            declare(a.value(), ParameterType::Trigger, 0, t);
            tr.conditions.push_back({a.value(), ConditionMode::If, 0});
        }
        if (auto a = t.attribute("bool")) {
            declare(a.value(), ParameterType::Bool, 0, t);
            // With value="false" the transition holds while the bool is off; without a value it
            // holds while the bool is on.
            const bool v = parseBoolAttr(t.attribute("value"), true);
            tr.conditions.push_back({a.value(), v ? ConditionMode::If : ConditionMode::IfNot, 0});
        }
        // One bad condition drops the whole transition. Kept without it, the transition would be
        // taken in cases the file rules out.
        bool good = true;
        for (pugi::xml_node c : t.children("condition")) {
            TransitionCondition cond;
            cond.parameter = c.attribute("parameter").value();
            const std::string mode = c.attribute("mode").value();
            static const std::pair<const char*, ConditionMode> modes[] = {
                {"if", ConditionMode::If},           {"ifNot", ConditionMode::IfNot},
                {"greater", ConditionMode::Greater}, {"less", ConditionMode::Less},
                {"equals", ConditionMode::Equals},   {"notEquals", ConditionMode::NotEquals}};
            // A new condition already has the mode If, so a misspelled mode would pass for it
            // without this flag.
            bool knownMode = false;
            for (auto& [n, m] : modes)
                if (mode == n) cond.mode = m, knownMode = true;
            // A condition does not declare its parameter. The name has to come from a parameter
            // element or from the short form of this or an earlier transition.
            const AnimatorParameter* p = controller->findParameter(cond.parameter);
            if (!knownMode || !p) {
                ctx.error(c, "bad condition (parameter '" + cond.parameter + "', mode '" + mode + "')");
                good = false;
                continue;
            }
            cond.threshold = parseFloat(c.attribute("threshold").value()).value_or(0.0f);
            tr.conditions.push_back(cond);
        }
        if (!good) continue;
        // With nothing to wait for, such a transition would hold at the first step in its source
        // state. A negative exit time counts as none.
        if (tr.conditions.empty() && tr.exitTime < 0) {
            ctx.error(t, "transition without a trigger, condition or exitTime");
            continue;
        }
        // The order of the file is kept and matters: among transitions of equal rank the animator
        // takes the first that holds.
        controller->transitions.push_back(std::move(tr));
    }
    return controller;
}

std::shared_ptr<AnimatorController> AnimatorController::load(const std::string& pathIn) {
    // Scene files name controllers inside the content folder; anything that
    // would read elsewhere is refused rather than followed.
    const auto checked = insideFolder(pathIn, pathIn, "the content folder");
    if (!checked) return nullptr;
    const std::string& path = *checked;
    const std::string full = Settings::contentDir() + "/" + path;
    // Cached by file, misses included, so a missing file is reported once.
    auto& c = cache();
    // A hit may be null, for a file that failed before. Changes to a file on disk are not seen
    // until clearCache.
    if (auto it = c.find(full); it != c.end()) return it->second;
    std::ifstream in(full, std::ios::binary);
    if (!in) {
        log::error(formatIssue(ReadIssue{full, 0, "animator controller not found", log::Level::Error}));
        c[full] = nullptr;
        return nullptr;
    }
    std::stringstream text;
    text << in.rdbuf();
    // Issues name the path inside the content folder, while the cache key is the full path. A null
    // result is stored too, so a rejected file is not parsed again.
    auto controller = parse(text.str(), path);
    c[full] = controller;
    return controller;
}

// Animators that hold a controller keep it alive and go on with it; a later load of the same file
// makes a new object.
void AnimatorController::clearCache() { cache().clear(); }

}  // namespace engine
