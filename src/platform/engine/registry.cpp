#include "platform/engine/registry.h"

#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {

struct Tables {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

Tables& tables() {
    static Tables t;
    return t;
}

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

int ReadContext::lineOf(const pugi::xml_node& node) const {
    const auto offset = static_cast<std::size_t>(node.offset_debug());
    if (text.empty() || node.offset_debug() < 0) return 0;
    const std::size_t end = std::min(offset, text.size());
    return 1 + static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(end), '\n'));
}

void ReadContext::error(const pugi::xml_node& node, const std::string& message) {
    ++errors;
    log::error(source + ":" + std::to_string(lineOf(node)) + ": " + message);
}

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

Component* ReadContext::component(const pugi::xml_node& node, std::string_view ref, std::type_index wanted,
                                  const TypeInfo* wantedInfo) {
    const auto slash = ref.find('/');
    SceneObject* obj = object(node, ref.substr(0, slash));
    if (!obj) return nullptr;
    const TypeInfo* type = wantedInfo;
    if (slash != std::string_view::npos) {
        std::string_view typeName = ref.substr(slash + 1);
        type = Registry::find(typeName);
        if (!type) {
            error(node, "unknown type '" + std::string(typeName) + "' in reference '" + std::string(ref) + "'");
            return nullptr;
        }
    }
    if (type && (type->cppType == typeid(Transform) || type->cppType == typeid(RectTransform)))
        return &obj->transform();
    for (auto& c : obj->components()) {
        if (type && c->type() && c->type()->isA(type)) return c.get();
    }
    // Fall back to the C++ type (components added without a table entry).
    (void)wanted;
    if (type) {
        for (auto& c : obj->components()) {
            const Component& comp = *c;
            if (std::type_index(typeid(comp)) == type->cppType) return c.get();
        }
    }
    error(node, "object '" + obj->name + "' has no component " +
                    (type ? type->name : std::string("of the wanted type")) + " for '" + std::string(ref) + "'");
    return nullptr;
}

// ---------------------------------------------------------------- TypeInfo

const FieldInfo* TypeInfo::findField(std::string_view f) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& fi : t->fields)
            if (fi.name == f) return &fi;
    return nullptr;
}

const OperationInfo* TypeInfo::findOperation(std::string_view op) const {
    for (const TypeInfo* t = this; t; t = t->base)
        for (auto& o : t->operations)
            if (o.name == op) return &o;
    return nullptr;
}

bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

std::optional<Value> OperationInfo::fit(const Value& v) const {
    switch (parameter) {
        case Parameter::None: return v;
        case Parameter::Bool:
            if (auto b = v.toBool()) return Value(*b);
            return std::nullopt;
        case Parameter::Int:
            if (auto i = v.toInt()) return Value(*i);
            return std::nullopt;
        case Parameter::Float:
            if (auto f = v.toFloat()) return Value(*f);
            return std::nullopt;
        case Parameter::Text: return Value(v.toString());
    }
    return std::nullopt;
}

const char* OperationInfo::describe(Parameter p) {
    switch (p) {
        case Parameter::None: return "nothing";
        case Parameter::Bool: return "true or false";
        case Parameter::Int: return "a whole number";
        case Parameter::Float: return "a number";
        case Parameter::Text: return "a text";
    }
    return "";
}

// ---------------------------------------------------------------- Registry

TypeInfo& Registry::insert(std::unique_ptr<TypeInfo> info) {
    auto& t = tables();
    if (auto it = t.byName.find(info->name); it != t.byName.end()) {
        // Registering twice (a test that calls the registration again) keeps
        // the first table: pointers to it may be held by loaded objects.
        static TypeInfo scratch;
        scratch = TypeInfo{};
        return scratch;
    }
    TypeInfo* raw = info.get();
    t.byName[raw->name] = raw;
    t.byType[raw->cppType] = raw;
    t.types.push_back(std::move(info));
    return *raw;
}

const TypeInfo* Registry::byName(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(std::string(name));
    if (it == t.byName.end()) {
        log::error("Registry: unknown base type '" + std::string(name) + "'");
        return nullptr;
    }
    return it->second;
}

const TypeInfo* Registry::find(std::string_view name) {
    auto& t = tables();
    auto it = t.byName.find(std::string(name));
    return it == t.byName.end() ? nullptr : it->second;
}

const TypeInfo* Registry::find(std::type_index type) {
    auto& t = tables();
    auto it = t.byType.find(type);
    return it == t.byType.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> Registry::all() {
    std::vector<const TypeInfo*> out;
    for (auto& t : tables().types) out.push_back(t.get());
    return out;
}

const TypeInfo* Registry::sceneObjectType() {
    static TypeInfo info = [] {
        TypeInfo t;
        t.name = "SceneObject";
        OperationInfo setActive;
        setActive.name = "SetActive";
        setActive.owner = nullptr;
        setActive.parameter = Parameter::Bool;
        setActive.call = [](Component*, SceneObject* o, const Value& v) {
            if (!o) return;
            if (auto b = v.toBool())
                o->setActive(*b);
            else
                log::error("engine: call to SceneObject.SetActive not made: '" + v.toString() + "' is not true or false");
        };
        t.operations.push_back(setActive);
        OperationInfo destroyOp;
        destroyOp.name = "Destroy";
        destroyOp.call = [](Component*, SceneObject* o, const Value&) { destroy(o); };
        t.operations.push_back(destroyOp);
        return t;
    }();
    return &info;
}

bool Registry::setField(Component& c, std::string_view field, std::string_view text) {
    const TypeInfo* type = c.type() ? c.type() : find(std::type_index(typeid(c)));
    if (!type) return false;
    const FieldInfo* f = type->findField(field);
    if (!f || !f->setText) return false;
    ReadContext ctx;
    ctx.source = "<code>";
    pugi::xml_node none;
    bool ok = f->setText(c, text, none, ctx);
    for (auto& fix : ctx.fixups) fix();
    return ok && ctx.errors == 0;
}

// ---------------------------------------------------------------- field parsing

namespace fields {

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
bool parse(std::string_view s, double& out) {
    float f = 0;
    if (!parse(s, f)) return false;
    out = f;
    return true;
}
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
bool parse(std::string_view s, Color& out) {
    if (!s.empty() && s.front() == '#') {
        auto hex = s.substr(1);
        if (hex.size() != 6 && hex.size() != 8) return false;
        unsigned value = 0;
        auto [p, ec] = std::from_chars(hex.data(), hex.data() + hex.size(), value, 16);
        if (ec != std::errc() || p != hex.data() + hex.size()) return false;
        if (hex.size() == 6) value = (value << 8) | 0xFF;
        out = {((value >> 24) & 0xFF) / 255.0f, ((value >> 16) & 0xFF) / 255.0f, ((value >> 8) & 0xFF) / 255.0f,
               (value & 0xFF) / 255.0f};
        return true;
    }
    float v[4] = {1, 1, 1, 1};
    if (!floats(s, v, 3)) return false;
    out = {v[0], v[1], v[2], v[3]};
    return true;
}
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

void bindEvent(EventBase& event, const pugi::xml_node& node, ReadContext& ctx) {
    event.boundCalls.clear();
    std::size_t count = 0;
    for (auto call : node.children("call")) (void)call, ++count;
    event.boundCalls.reserve(count);
    for (auto call : node.children()) {
        if (call.type() != pugi::node_element) continue;
        if (std::string_view(call.name()) != "call") {
            ctx.error(call, std::string("unexpected element <") + call.name() + "> in event " + node.name());
            continue;
        }
        std::string target = call.attribute("target").as_string();
        std::string method = call.attribute("method").as_string();
        auto dot = method.find('.');
        if (target.empty() || dot == std::string::npos) {
            ctx.error(call, "a call needs target=\"#id\" and method=\"Type.operation\"");
            continue;
        }
        std::string typeName = method.substr(0, dot);
        std::string opName = method.substr(dot + 1);
        std::optional<Value> arg;
        if (auto a = call.attribute("arg")) arg = Value(std::string(a.as_string()));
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
                ctx.error(call, "argument '" + std::string(call.attribute("arg").as_string()) + "' of " + method +
                                    " is not " + OperationInfo::describe(op->parameter));
                continue;
            }
        }
        event.boundCalls.emplace_back();
        BoundCall* slot = &event.boundCalls.back();
        slot->operation = op;
        slot->argument = arg;
        const bool onObject = type == Registry::sceneObjectType();
        ctx.fixups.push_back([slot, target, typeName, onObject, call, &ctx]() {
            if (onObject) {
                slot->object = Ref<SceneObject>(ctx.object(call, target));
            } else {
                const TypeInfo* t = Registry::find(typeName);
                slot->component = Ref<Component>(ctx.component(call, target + "/" + typeName, t->cppType, t));
            }
        });
    }
}

}  // namespace fields

void BoundCall::invoke(const Value& eventValue) const {
    if (!operation) return;
    const Value& v = argument ? *argument : eventValue;
    if (SceneObject* o = object.get()) {
        operation->call(nullptr, o, v);
    } else if (Component* c = component.get()) {
        operation->call(c, &c->object(), v);
    }
}

// ---------------------------------------------------------------- engine types

void registerEngineTypes() {
    if (Registry::find("Transform")) return;
    Registry::add<Transform>("Transform")
        .property("localPosition", &Transform::setLocalPosition)
        .property("localEulerAngles", &Transform::setLocalEulerAngles)
        .property("localScale", &Transform::setLocalScale);
    Registry::add<RectTransform>("RectTransform", "Transform")
        .field("anchorMin", &RectTransform::anchorMin)
        .field("anchorMax", &RectTransform::anchorMax)
        .field("pivot", &RectTransform::pivot)
        .field("anchoredPosition", &RectTransform::anchoredPosition)
        .field("sizeDelta", &RectTransform::sizeDelta)
        .property("offsetMin", &RectTransform::setOffsetMin)
        .property("offsetMax", &RectTransform::setOffsetMax);
    Registry::add<Behaviour>("Behaviour").property("enabled", &Behaviour::setEnabled);
    Registry::add<Camera>("Camera", "Behaviour")
        .field("fieldOfView", &Camera::fieldOfView)
        .field("nearClip", &Camera::nearClip)
        .field("farClip", &Camera::farClip)
        .field("depth", &Camera::depth)
        .field("backgroundColor", &Camera::backgroundColor)
        .field("stereo", &Camera::stereo);
}

}  // namespace engine
