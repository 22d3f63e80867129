/*
 * Keeps process-wide tables of described types, found by name or by C++ type, and uses the
 * descriptions to set fields from text and to make bound calls. Fields and operations are searched
 * along a type's `base` chain, nearest type first. Field text goes to the field's own setText
 * together with a context that takes its errors, and a BoundCall hands a Value to the operation's
 * stored function. Nothing here locks the tables, so registration must not run beside look-ups on
 * another thread.
 */
#include "platform/engine/registry.h"

#include "platform/engine/camera.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"

#include <algorithm>
#include <cxxabi.h>
#include <cstdlib>
#include <unordered_map>

namespace engine {
namespace {

// `types` owns the descriptions and the maps only point at them. Each sits in its own allocation,
// so its address holds while the vector grows.
struct Tables {
    std::vector<std::unique_ptr<TypeInfo>> types;
    std::unordered_map<std::string, TypeInfo*> byName;
    std::unordered_map<std::type_index, TypeInfo*> byType;
};

Tables& tables() {
    // Built on first use, so a registration that runs during static initialisation still finds the
    // tables ready.
    static Tables t;
    return t;
}

}  // namespace

std::string detail::plainTypeName(const std::type_info& type) {
    int status = 0;
    // __cxa_demangle allocates with malloc, hence std::free as the deleter. If it fails, the raw
    // type name is used instead.
    std::unique_ptr<char, void (*)(void*)> demangled(
        abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
    std::string name = status == 0 && demangled ? demangled.get() : type.name();
    // "engine::Texture" → "Texture"; a template's arguments keep theirs.
    const auto cut = name.rfind("::", name.find('<'));
    // The search runs leftwards from the '<', or from the end without one: "a::List<b::Item>" is
    // cut at 1 and gives "List<b::Item>".
    return cut == std::string::npos ? name : name.substr(cut + 2);
}

// ---------------------------------------------------------------- TypeInfo

const FieldInfo* TypeInfo::findField(std::string_view f) const {
    // A derived type's field hides a base field of the same name. The result points into the
    // `fields` vector, so adding fields later can invalidate it.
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

// Compares addresses, not names, so both sides must be the registered descriptions. A type counts
// as itself; null gives false.
bool TypeInfo::isA(const TypeInfo* other) const {
    for (const TypeInfo* t = this; t; t = t->base)
        if (t == other) return true;
    return false;
}

// An empty result means the value cannot be converted to the declared parameter. None passes the
// value through unchanged, and Text accepts any value.
std::optional<Value> OperationInfo::fit(const Value& v) const {
    std::optional<Value> out;
    switch (parameter) {
        case Parameter::None:
            out.emplace(v);
            break;
        case Parameter::Bool:
            if (auto b = v.toBool()) out.emplace(*b);
            break;
        case Parameter::Int:
            if (auto i = v.toInt()) out.emplace(*i);
            break;
        case Parameter::Float:
            if (auto f = v.toFloat()) out.emplace(*f);
            break;
        case Parameter::Text:
            out.emplace(v.toString());
            break;
    }
    return out;
}

const char* OperationInfo::describe(Parameter p) {
    switch (p) {
        case Parameter::None:
            return "nothing";
        case Parameter::Bool:
            return "true or false";
        case Parameter::Int:
            return "a whole number";
        case Parameter::Float:
            return "a number";
        case Parameter::Text:
            return "a text";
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
        // Emptied at each repeat so that earlier bindings do not pile up. The scratch is in no
        // table, and one object serves all repeats.
        scratch = TypeInfo{};
        return scratch;
    }
    // Taken before `info` is moved from. The name and cppType must already be set, as they become
    // the keys.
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
        // Unlike find, a miss is logged, for callers that expect the name to exist.
        log::error("engine: unknown base type '" + std::string(name) + "'");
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
    // Described by hand and not inserted into the tables here. Its operations act on the object
    // and ignore the component argument.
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
                log::error("engine: call to SceneObject.SetActive not made: '" + v.toString() +
                           "' is not true or false");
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

namespace {

// A value set from code: there is no file, so no ids to refer to.
class CodeContext final : public FieldContext {
public:
    int errors = 0;
    void error(const std::string& message) override {
        ++errors;
        log::error("engine: " + message);
    }
    void resolveObject(std::string ref, std::function<void(SceneObject*)>) override {
        // The callback is dropped, so the field's reference is never delivered.
        error("reference '" + ref + "' cannot be set from code");
    }
    void resolveComponent(std::string ref, const TypeInfo*, std::function<void(Component*)>) override {
        error("reference '" + ref + "' cannot be set from code");
    }
    std::size_t itemCount() override { return 0; }
    void forEachItem(const std::function<void(std::string_view, FieldContext&)>&) override {}
    void forEachNamed(
        const std::function<void(std::string_view, std::string_view, bool, FieldContext&)>&) override {}
};

}  // namespace

bool Registry::setField(Component& c, std::string_view field, std::string_view text) {
    // Falls back to the object's dynamic C++ type when the component carries no description.
    const TypeInfo* type = c.type() ? c.type() : find(std::type_index(typeid(c)));
    if (!type) return false;
    const FieldInfo* f = type->findField(field);
    if (!f || !f->setText) return false;
    CodeContext ctx;
    const bool ok = f->setText(c, text, ctx);
    // An error reported through ctx, such as a refused reference, means failure even if setText
    // returned true.
    return ok && ctx.errors == 0;
}

void BoundCall::invoke(const Value& eventValue) const {
    if (!operation) return;
    // An argument fixed in the binding wins over the value the event carries.
    const Value& v = argument ? *argument : eventValue;
    // The object is tried first; a component call also passes the object that owns it. With
    // neither target, nothing happens.
    if (SceneObject* o = object.get()) {
        operation->call(nullptr, o, v);
    } else if (Component* c = component.get()) {
        operation->call(c, &c->object(), v);
    }
}

// ---------------------------------------------------------------- engine types

void registerEngineTypes() {
    // Transform stands for the whole set, so a second call does nothing. A base must be bound
    // before types that look it up, since byName finds only what is already inserted.
    if (Registry::find("Transform")) return;
    Transform::bind();
    RectTransform::bind();
    Behaviour::bind();
    Camera::bind();
}

}  // namespace engine
