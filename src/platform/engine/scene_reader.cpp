/*
 * Turns XML text into object trees in three steps: build, resolve, go live. buildObject creates
 * the objects off-line, records their ids in a ReadContext and applies their fields; references
 * are queued there as fixups, because a target may stand further down in the file. finish runs the
 * fixups once the objects exist, and then the trees are handed to the engine. check takes the same
 * path but throws the trees away at the end. A bad field, type or reference becomes an issue in
 * the result and reading goes on, while broken XML or a wrong root element stops it.
 */
#include "platform/engine/scene_reader.h"

#include "platform/engine/engine.h"
#include "platform/engine/limits.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <pugixml.hpp>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace engine {

namespace {

// Runs of blanks and commas count as one separator, so "1, 2,,3" gives "1", "2" and "3". The parts
// are views into s and are valid only as long as its text.
std::vector<std::string_view> splitSpaces(std::string_view s) {
    std::vector<std::string_view> out;
    std::size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r' || s[i] == ','))
            ++i;
        std::size_t j = i;
        while (j < s.size() && !(s[j] == ' ' || s[j] == '\t' || s[j] == '\n' || s[j] == '\r' || s[j] == ','))
            ++j;
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

// Fails when there are fewer than minCount or more than N numbers. Entries past the last one given
// keep the caller's values, which serve as defaults. On failure out may be partly written, so
// callers pass a local array.
template <std::size_t N>
bool floats(std::string_view s, float (&out)[N], std::size_t minCount = N) {
    auto parts = splitSpaces(s);
    if (parts.size() < minCount || parts.size() > N) return false;
    for (std::size_t i = 0; i < parts.size(); ++i) {
        auto v = parseFloat(parts[i]);
        if (!v) return false;
        out[i] = *v;
    }
    return true;
}

}  // namespace

// ---------------------------------------------------------------- ReadContext

void ReadContext::error(const pugi::xml_node& node, const std::string& message) {
    // Records the issue and returns; the caller decides what to skip.
    result.add(ReadIssue{source, lineOf(node), message, log::Level::Error});
}

// Looks ids up without the mark: "#door" is searched as "door". It can find an object only after
// buildObject has recorded it, so references from fields go through fixups.
SceneObject* ReadContext::object(const pugi::xml_node& node, std::string_view ref) {
    if (ref.empty() || ref.front() != '#') {
        error(node, "object reference '" + std::string(ref) + "' must be written #id");
        return nullptr;
    }
    auto it = ids.find(std::string(ref.substr(1)));
    if (it == ids.end()) {
        error(node, "unknown id '" + std::string(ref) + "'");
        return nullptr;
    }
    return it->second;
}

// Takes "#id" or "#id/Type". Without a slash, substr(0, npos) passes the whole reference on and
// wantedInfo says what to look for; a type named after the slash replaces wantedInfo.
Component* ReadContext::component(const pugi::xml_node& node, std::string_view ref,
                                  const TypeInfo* wantedInfo) {
    const auto slash = ref.find('/');
    SceneObject* obj = object(node, ref.substr(0, slash));
    if (!obj) return nullptr;
    const TypeInfo* type = wantedInfo;
    if (slash != std::string_view::npos) {
        std::string_view typeName = ref.substr(slash + 1);
        type = Registry::find(typeName);
        if (!type) {
            error(node,
                  "unknown type '" + std::string(typeName) + "' in reference '" + std::string(ref) + "'");
            return nullptr;
        }
    }
    // Transforms are answered by the object itself, without a search of its components.
    if (type && (type->cppType == typeid(Transform) || type->cppType == typeid(RectTransform)))
        return &obj->transform();
    // The first match in component order wins. With no slash and no wantedInfo there is no type to
    // compare, so both searches are passed over and the reference ends as an error.
    for (auto& c : obj->components()) {
        if (type && c->type() && c->type()->isA(type)) return c.get();
    }
    // Fall back to the C++ type (components added without a table entry).
    if (type) {
        for (auto& c : obj->components()) {
            const Component& comp = *c;
            if (std::type_index(typeid(comp)) == type->cppType) return c.get();
        }
    }
    error(node, "object '" + obj->name + "' has no component " +
                    (type ? type->name : std::string("of the wanted type")) + " for '" + std::string(ref) +
                    "'");
    return nullptr;
}

// ---------------------------------------------------------------- field values

namespace fields {

// In this group of overloads out is written only on success, so a caller's default survives a bad
// value. The comma operator assigns out first and then returns true.
bool parse(std::string_view s, bool& out) {
    if (s == "true" || s == "True" || s == "1") return out = true, true;
    if (s == "false" || s == "False" || s == "0") return out = false, true;
    return false;
}
bool parse(std::string_view s, int& out) {
    auto v = parseInt(s);
    if (!v) return false;
    out = *v;
    return true;
}
bool parse(std::string_view s, float& out) {
    auto v = parseFloat(s);
    if (!v) return false;
    out = *v;
    return true;
}
// Read through the float overload, so the result has float precision: "0.1" becomes the float
// nearest to 0.1, widened.
bool parse(std::string_view s, double& out) {
    float f = 0;
    if (!parse(s, f)) return false;
    out = f;
    return true;
}
// Takes any text as it is and cannot fail.
bool parse(std::string_view s, std::string& out) {
    out.assign(s);
    return true;
}
bool parse(std::string_view s, Vec2& out) {
    float v[2];
    if (!floats(s, v)) return false;
    out = {v[0], v[1]};
    return true;
}
bool parse(std::string_view s, Vec3& out) {
    float v[3];
    if (!floats(s, v)) return false;
    out = {v[0], v[1], v[2]};
    return true;
}
bool parse(std::string_view s, Vec4& out) {
    float v[4];
    if (!floats(s, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
// Two notations: "#" with 6 or 8 hex digits, or 3 to 4 plain numbers with alpha 1 when it is left
// out. The plain numbers are stored as written, without division by 255.
bool parse(std::string_view s, Color& out) {
    if (!s.empty() && s.front() == '#') {
        auto hex = s.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        unsigned value = 0;
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        // from_chars stops at the first character that is no hex digit and still reports success,
        // so "12G456" is caught by comparing the end pointer.
        if (ec != std::errc() || p != hex.data() + hex.size()) return false;
        // Six digits get an opaque alpha, so both lengths share the unpacking below: FF8000
        // becomes FF8000FF, which gives 1, 128/255, 0 and 1.
        if (hex.size() == 6) value = (value << 8) | 0xFF;
        out = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f,
               ((value >> 8) & 0xFF) / 255.0f, (value & 0xFF) / 255.0f};
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    if (!floats(s, v, 3)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
// Rotations are written as three Euler angles, not as the four parts of the quaternion.
bool parse(std::string_view s, Quat& out) {
    Vec3 e;
    if (!parse(s, e)) return false;
    out = Quat::euler(e);
    return true;
}
bool parse(std::string_view s, Rect& out) {
    float v[4];
    if (!floats(s, v)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}

std::string format(bool v) { return v ? "true" : "false"; }
std::string format(int v) { return std::to_string(v); }
std::string format(float v) {
    if (v == 0) return "0";  // no "-0"
    char buf[32];
    // Without a precision, to_chars writes the shortest text that reads back as the same float, so
    // 0.1f comes out as "0.1".
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    return ec == std::errc() ? std::string(buf, end) : std::string();
}
// Narrowed to float to match parse, which reads doubles with float precision.
std::string format(double v) { return format(static_cast<float>(v)); }
std::string format(const std::string& v) { return v; }
namespace {
std::string joined(std::initializer_list<float> values) {
    std::string out;
    for (float v : values) out += (out.empty() ? "" : " ") + format(v);
    return out;
}
}  // namespace
std::string format(Vec2 v) { return joined({v.x, v.y}); }
std::string format(Vec3 v) { return joined({v.x, v.y, v.z}); }
std::string format(Vec4 v) { return joined({v.x, v.y, v.z, v.w}); }
std::string format(Color v) {
    // A colour of whole 0..255 steps as "#RRGGBB[AA]", as it was most likely written.
    unsigned steps[4];
    const float parts[4] = {v.r, v.g, v.b, v.a};
    for (int i = 0; i < 4; ++i) {
        const float step = std::round(parts[i] * 255);
        // Hex is used only if dividing the step by 255 gives back exactly the same float, as parse
        // does that same division. For 0.5 the step is 128, and 128/255 is about 0.502, so the
        // colour is written as plain numbers. The range test comes before the cast to unsigned and
        // also keeps each part to two digits.
        if (step < 0 || step > 255 || step / 255.0f != parts[i]) return joined({v.r, v.g, v.b, v.a});
        steps[i] = static_cast<unsigned>(step);
    }
    char buf[10];
    std::snprintf(buf, sizeof buf, "#%02X%02X%02X", steps[0], steps[1], steps[2]);
    std::string out = buf;
    // A full alpha is left out because parse fills in FF for six digits.
    if (steps[3] != 255) {
        std::snprintf(buf, sizeof buf, "%02X", steps[3]);
        out += buf;
    }
    return out;
}
std::string format(Quat v) {
    // Degrees to a thousandth: the float noise of the conversion is no angle.
    const Vec3 e = v.eulerAngles();
    auto round = [](float d) {
        const float r = std::round(d * 1000) / 1000;
        // Rounding can lift 359.9996 to 360, which is the same angle as 0.
        return r >= 360 ? 0.0f : r;
    };
    return joined({round(e.x), round(e.y), round(e.z)});
}
std::string format(Rect v) { return joined({v.x, v.y, v.width, v.height}); }

}  // namespace fields

// ---------------------------------------------------------------- objects

// The reader builds objects off-line and hands whole trees to the engine.
struct SceneReaderAccess {
    static void setType(Component* c, const TypeInfo* t);
    static SceneObject* newObject(std::string name) {
        return Engine::current().newObject(std::move(name), nullptr, false);
    }
    static SceneObject* newChild(std::string name, SceneObject* parent) {
        return Engine::current().newObject(std::move(name), parent, false);
    }
    // What release returns is not kept here, whereas goLive passes it on to adopt.
    static void discard(SceneObject* root) { Engine::current().release(root); }
    // The tree is placed under its final parent before makeLive, so whatever runs on going live
    // already finds it there.
    static void goLive(SceneObject* root, SceneObject* parent) {
        Engine& e = Engine::current();
        auto owned = e.release(root);
        e.adopt(std::move(owned), parent);
        e.makeLive(root);
    }
};

namespace {

// A field's place in the file: the element or attribute it is written in.
class ElementContext final : public FieldContext {
public:
    // Holds ctx by reference, so the ReadContext must outlive this object. The node is a light
    // handle into the XML document, which has to stay loaded as well.
    ElementContext(const pugi::xml_node& node, ReadContext& ctx) : node_(node), ctx_(ctx) {}
    void error(const std::string& message) override { ctx_.error(node_, message); }
    // The lambda copies the node and refers to ctx_, but does not capture this: the ElementContext
    // is a local of applyFields or of a loop and is gone when finish runs the fixup.
    void resolveObject(std::string ref, std::function<void(SceneObject*)> assign) override {
        ctx_.fixups.push_back([node = node_, &ctx = ctx_, ref = std::move(ref), assign = std::move(assign)] {
            assign(ctx.object(node, ref));
        });
    }
    void resolveComponent(std::string ref, const TypeInfo* wanted,
                          std::function<void(Component*)> assign) override {
        ctx_.fixups.push_back([node = node_, &ctx = ctx_, ref = std::move(ref), wanted,
                               assign = std::move(assign)] { assign(ctx.component(node, ref, wanted)); });
    }
    std::size_t itemCount() override {
        std::size_t n = 0;
        for (auto item : node_.children("item")) (void)item, ++n;
        return n;
    }
    // Each item gets a context of its own, so an error or reference inside it is reported at the
    // item's line and not at the list's.
    void forEachItem(const std::function<void(std::string_view, FieldContext&)>& fn) override {
        for (auto item : node_.children("item")) {
            ElementContext place(item, ctx_);
            fn(item.text().get(), place);
        }
    }
    // Attributes come first, then child elements. The bool tells them apart: false for an
    // attribute, which shares this element's place, and true for an element, which gets its own.
    void forEachNamed(
        const std::function<void(std::string_view, std::string_view, bool, FieldContext&)>& fn) override {
        for (auto attr : node_.attributes()) fn(attr.name(), attr.value(), false, *this);
        for (auto child : node_.children()) {
            if (child.type() != pugi::node_element) continue;
            ElementContext place(child, ctx_);
            fn(child.name(), child.text().get(), true, place);
        }
    }
    Origin origin() override { return Origin{ctx_.source, ctx_.lineOf(node_), {}}; }

private:
    pugi::xml_node node_;
    ReadContext& ctx_;
};

// The calls of an event element: <call target="#id" method="Type.operation" arg="…"/>.
void bindEvent(EventBase& event, const pugi::xml_node& node, ReadContext& ctx) {
    event.boundCalls.clear();
    std::size_t count = 0;
    for (auto call : node.children("call")) (void)call, ++count;
    // The fixups below keep pointers to elements of this vector, so it must not reallocate while
    // calls are added. The count is an upper bound, since calls with errors are skipped. For the
    // same reason boundCalls must stay untouched until finish has run.
    event.boundCalls.reserve(count);
    for (auto call : node.children()) {
        if (call.type() != pugi::node_element) continue;
        if (std::string_view(call.name()) != "call") {
            ctx.error(call, std::string("unexpected element <") + call.name() + "> in event " + node.name());
            continue;
        }
        std::string target = call.attribute("target").as_string();
        std::string method = call.attribute("method").as_string();
        // The first dot splits the name: "Door.open" gives type "Door" and operation "open".
        auto dot = method.find('.');
        if (target.empty() || dot == std::string::npos) {
            ctx.error(call, "a call needs target=\"#id\" and method=\"Type.operation\"");
            continue;
        }
        std::string typeName = method.substr(0, dot);
        std::string opName = method.substr(dot + 1);
        std::optional<Value> arg;
        if (auto a = call.attribute("arg")) arg = Value(std::string(a.as_string()));
        // SceneObject is no component, so its entry comes from a separate accessor; the same
        // distinction decides below which reference of the slot is filled.
        const TypeInfo* type =
            typeName == "SceneObject" ? Registry::sceneObjectType() : Registry::find(typeName);
        if (!type) {
            ctx.error(call, "unknown type '" + typeName + "' in call " + method);
            continue;
        }
        const OperationInfo* op = type->findOperation(opName);
        if (!op) {
            ctx.error(call, "unknown operation '" + method + "'");
            continue;
        }
        // The argument is converted once, here: one that does not fit is an error
        // of the file, not a call that quietly does nothing at the tap.
        if (arg && op->parameter != Parameter::None) {
            arg = op->fit(*arg);
            if (!arg) {
                ctx.error(call, "argument '" + std::string(call.attribute("arg").as_string()) + "' of " +
                                    method + " is not " + OperationInfo::describe(op->parameter));
                continue;
            }
        }
        // The slot is added only after the type, operation and argument have passed, so a refused
        // call leaves no empty entry behind.
        event.boundCalls.emplace_back();
        BoundCall* slot = &event.boundCalls.back();
        slot->operation = op;
        // For an operation without a parameter the conversion was skipped, and an argument given
        // anyway is stored as its text.
        slot->argument = arg;
        const bool onObject = type == Registry::sceneObjectType();
        // The target may not be built yet, so just its text is kept. For a component the reference
        // is put together from both attributes: "#door" and "Hinge" are looked up as
        // "#door/Hinge". The strings are copied because the loop's locals are gone by then.
        ctx.fixups.push_back([slot, target, typeName, onObject, call, &ctx]() {
            if (onObject) {
                slot->object = Ref<SceneObject>(ctx.object(call, target));
            } else {
                const TypeInfo* t = Registry::find(typeName);
                slot->component = Ref<Component>(ctx.component(call, target + "/" + typeName, t));
            }
        });
    }
}

// Attributes are applied before child elements, so a field written both ways ends with the
// element's value. A bad field is reported and skipped, and the others are still applied.
void applyFields(Component& c, const TypeInfo& type, const pugi::xml_node& elem, ReadContext& ctx) {
    ElementContext place(elem, ctx);
    for (auto attr : elem.attributes()) {
        const FieldInfo* f = type.findField(attr.name());
        if (!f) {
            ctx.error(elem, "unknown field '" + std::string(attr.name()) + "' of " + type.name);
            continue;
        }
        // Fields without setText, such as events and lists, have no one-line form.
        if (!f->setText) {
            ctx.error(elem, "field '" + std::string(attr.name()) + "' of " + type.name +
                                " must be written as a child element");
            continue;
        }
        f->setText(c, attr.value(), place);
    }
    for (auto child : elem.children()) {
        if (child.type() != pugi::node_element) continue;
        const FieldInfo* f = type.findField(child.name());
        if (!f) {
            ctx.error(child, "unknown field '" + std::string(child.name()) + "' of " + type.name);
            continue;
        }
        // Errors and references inside the child are tied to its own line, not to that of the
        // component element.
        ElementContext childPlace(child, ctx);
        // The order matters if a field offers several setters: event comes before list, and list
        // before text.
        if (f->event) {
            bindEvent(*f->event(c), child, ctx);
        } else if (f->setList) {
            f->setList(c, childPlace);
        } else if (f->setText) {
            f->setText(c, child.text().get(), childPlace);
        }
    }
}

// `depth` is the level the object takes (a root is 1). Past the limit the element
// is refused with everything inside it, so a deep file costs one line and no stack.
SceneObject* buildObject(const pugi::xml_node& node, SceneObject* parent, ReadContext& ctx, int depth) {
    if (depth > kMaxNestingDepth) {
        ctx.error(node, "objects nest more than " + std::to_string(kMaxNestingDepth) +
                            " levels deep: this one is left out with everything inside it");
        return nullptr;
    }
    // The default applies when the attribute is absent; an attribute that is present but empty
    // gives an empty name.
    const char* name = node.attribute("name").as_string("Object");
    SceneObject* obj =
        parent ? SceneReaderAccess::newChild(name, parent) : SceneReaderAccess::newObject(name);
    obj->setTag(node.attribute("tag").as_string());
    if (auto a = node.attribute("active")) {
        // A bad value is reported and leaves the object active. As the object is not live yet,
        // setActive just stores the flag and runs no hooks.
        bool active = true;
        if (!fields::parse(a.value(), active))
            ctx.error(node, "bad value '" + std::string(a.value()) + "' for active");
        obj->setActive(active);
    }
    if (auto id = node.attribute("id")) {
        // The first object with an id keeps it. A later one is reported and still built, but
        // references to the id go to the first.
        if (ctx.ids.count(id.value()))
            ctx.error(node, "duplicate id '" + std::string(id.value()) + "'");
        else
            ctx.ids[id.value()] = obj;
    }
    for (auto attr : node.attributes()) {
        const char* n = attr.name();
        if (std::strcmp(n, "name") != 0 && std::strcmp(n, "tag") != 0 && std::strcmp(n, "active") != 0 &&
            std::strcmp(n, "id") != 0)
            ctx.error(node, "unknown attribute '" + std::string(n) + "' of object '" + obj->name + "'");
    }
    // Children are taken in file order, which is therefore the order of the components and of the
    // child objects. The result of a nested buildObject can be ignored, because a refused object
    // has already been reported.
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view kind = child.name();
        if (kind == "object") {
            buildObject(child, obj, ctx, depth + 1);
            continue;
        }
        // An object has its transform from the start, so these elements set fields on the existing
        // one and add nothing. For a RectTransform the swap must come first, so that the fields
        // land on the new transform. Both kinds must be registered before a file is read.
        if (kind == "Transform" || kind == "RectTransform") {
            if (kind == "RectTransform") obj->makeRect();
            applyFields(obj->transform(), *Registry::find(kind), child, ctx);
            continue;
        }
        const TypeInfo* type = Registry::find(kind);
        if (!type) {
            ctx.error(child,
                      "unknown component type '" + std::string(kind) + "' on object '" + obj->name + "'");
            continue;
        }
        if (!type->create) {
            ctx.error(child, "component type '" + type->name + "' cannot be added to an object");
            continue;
        }
        auto comp = type->create();
        Component* raw = comp.get();
        // Set before addComponent, because attach looks the type up by C++ class when none is set;
        // this way the entry named in the file is kept.
        SceneReaderAccess::setType(raw, type);
        // Attached before its fields are applied, so a setter can already reach the owning object.
        // Nothing is activated at this point because the tree is off-line, and hooks later see the
        // finished fields. raw stays valid, as moving the unique_ptr does not move the component.
        obj->addComponent(std::move(comp), type->hooks);
        applyFields(*raw, *type, child, ctx);
    }
    return obj;
}

std::unique_ptr<pugi::xml_document> parse(const std::string& text, const std::string& source,
                                          ReadResult& read) {
    auto doc = std::make_unique<pugi::xml_document>();
    // parse_ws_pcdata_single keeps text made of blanks only where it is the sole content of an
    // element: a field holding one space keeps it, while the indentation between elements makes no
    // nodes.
    auto res = doc->load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) {
        read.add(ReadIssue{source, parseErrorLine(text, res), std::string("XML error: ") + res.description(),
                           log::Level::Error});
        return nullptr;
    }
    return doc;
}

// Must run after the objects of the file are built and while the XML document is still loaded. A
// fixup must not queue another one, since the list is being walked.
void finish(ReadContext& ctx) {
    for (auto& fix : ctx.fixups) fix();
    ctx.fixups.clear();
}

SceneObject* goLive(SceneObject* root, SceneObject* parent) {
    SceneReaderAccess::goLive(root, parent);
    return root;
}

}  // namespace

void SceneReaderAccess::setType(Component* c, const TypeInfo* t) { c->type_ = t; }

// False means the text could not be read as a scene or template at all. True means it was built
// and checked, and read may still hold errors.
bool SceneReader::check(const std::string& text, const std::string& source, ReadResult& read) {
    if (read.file.empty()) read.file = source;
    auto doc = parse(text, source, read);
    if (!doc) return false;
    pugi::xml_node root = doc->document_element();
    const std::string_view kind = root.name();
    std::vector<pugi::xml_node> objects;
    if (kind == "scene") {
        for (auto child : root.children()) {
            if (child.type() != pugi::node_element) continue;
            if (std::string_view(child.name()) == "object") objects.push_back(child);
        }
    } else if (kind == "prefab" && root.child("object")) {
        // A template is read from its first object element alone.
        objects.push_back(root.child("object"));
    } else if (kind == "object") {
        objects.push_back(root);
    } else {
        read.add(ReadIssue{source, 0,
                           "not a scene file nor a template (no <scene>, <prefab> or <object> element)",
                           log::Level::Error});
        return false;
    }
    ReadContext ctx(source, text);
    // The pass above ran before ctx existed and just passed over other elements. They are reported
    // here, ahead of the issues found while building.
    if (kind == "scene") {
        for (auto child : root.children())
            if (child.type() == pugi::node_element && std::string_view(child.name()) != "object")
                ctx.error(child, "unexpected element <" + std::string(child.name()) + "> in scene");
    }
    std::vector<SceneObject*> built;
    for (const pugi::xml_node& node : objects)
        if (SceneObject* o = buildObject(node, nullptr, ctx, 1)) built.push_back(o);
    // References are resolved here too, so unknown ids and missing components are found without
    // going live. The trees must still exist at this point, as the fixups write into them.
    finish(ctx);
    // Never live: released at once, no creation or destruction step runs.
    for (SceneObject* o : built) SceneReaderAccess::discard(o);
    read.append(ctx.result);
    return true;
}

// False is returned when nothing could be read. Errors inside objects still give true, with the
// rest of the scene loaded and the issues in out.read.
bool SceneReader::loadScene(const std::string& text, const std::string& source, Result& out) {
    if (out.read.file.empty()) out.read.file = source;
    auto doc = parse(text, source, out.read);
    if (!doc) return false;
    auto root = doc->child("scene");
    if (!root) {
        out.read.add(ReadIssue{source, 0, "not a scene file (no <scene> element)", log::Level::Error});
        return false;
    }
    out.name = root.attribute("name").as_string();
    ReadContext ctx(source, text);
    std::vector<SceneObject*> built;
    for (auto child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "object") {
            ctx.error(child, "unexpected element <" + std::string(child.name()) + "> in scene");
            continue;
        }
        if (SceneObject* o = buildObject(child, nullptr, ctx, 1)) built.push_back(o);
    }
    // Resolved across all roots before the first goes live. If the first root refers to an object
    // in the last one, its hooks already find the reference filled.
    finish(ctx);
    for (SceneObject* o : built) goLive(o, nullptr);
    out.roots = built;
    out.read.append(ctx.result);
    return true;
}

SceneObject* SceneReader::instantiate(const pugi::xml_node& objectNode, SceneObject* parent,
                                      const std::string& source, const std::string& documentText,
                                      ReadResult& read) {
    pugi::xml_node node = objectNode;
    // Unwraps step by step: a document gives its first node, a prefab its first object, and a bare
    // object passes through unchanged.
    if (node.type() == pugi::node_document) node = node.first_child();
    if (node && std::string_view(node.name()) == "prefab") node = node.child("object");
    if (!node || std::string_view(node.name()) != "object") {
        read.add(ReadIssue{source, 0, "a template must hold one <object> element", log::Level::Error});
        return nullptr;
    }
    ReadContext ctx(source, documentText);
    // Nesting is counted from the root of the tree it will join: under a parent at level 3, the
    // template's root is level 4.
    const int base = parent ? parent->depth() : 0;
    // Built without a parent despite the level passed, so the tree stays apart from the running
    // world until goLive attaches it.
    SceneObject* root = buildObject(node, nullptr, ctx, base + 1);
    // A refused root was turned down before any field was read, so no fixups are waiting.
    if (root) finish(ctx);
    // The issues are the reader's whatever the objects do once they are live.
    read.append(ctx.result);
    if (!root) return nullptr;
    return goLive(root, parent);
}

SceneObject* SceneReader::instantiateText(const std::string& text, SceneObject* parent,
                                          const std::string& source, ReadResult& read) {
    auto doc = parse(text, source, read);
    if (!doc) return nullptr;
    // The document is a local that dies on return. That is enough, because instantiate runs its
    // fixups before returning and the objects hold no nodes.
    return instantiate(*doc, parent, source, text, read);
}

SceneObject* SceneReader::instantiate(const pugi::xml_node& objectNode, SceneObject* parent,
                                      const std::string& source, const std::string& documentText) {
    // For callers without a ReadResult of their own: logged supplies one, and the lambda passes it
    // to the overload that fills it.
    return logged(source, [&](ReadResult& read) {
        return instantiate(objectNode, parent, source, documentText, read);
    });
}

SceneObject* SceneReader::instantiateText(const std::string& text, SceneObject* parent,
                                          const std::string& source) {
    return logged(source, [&](ReadResult& read) { return instantiateText(text, parent, source, read); });
}

}  // namespace engine
