#pragma once
// Reflection tables of component types: the type name used in scene files, the
// base type, the scene-settable fields and the callable operations. The scene
// reader, the template instantiator and the event binder use only these tables.
//
//   Registry::add<TagEvent>("TagEvent", "DynamicTAGObject")
//       .field("duration", &TagEvent::duration)
//       .field("onEvent", &TagEvent::onEvent)
//       .op("on", &TagEvent::on);

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/value.h"

#include <pugixml.hpp>

#include <functional>
#include <map>
#include <optional>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <typeindex>
#include <utility>
#include <vector>

namespace engine {

class SceneObject;
struct TypeInfo;

// What the reader knows while it fills one file: where it is, the objects by id,
// and the references to resolve once every object exists.
class ReadContext {
public:
    std::string source;  // file name for messages
    std::string text;    // the document text, for line numbers
    std::map<std::string, SceneObject*> ids;
    std::vector<std::function<void()>> fixups;
    int errors = 0;

    int lineOf(const pugi::xml_node& node) const;
    void error(const pugi::xml_node& node, const std::string& message);
    // "#id" → object; null (with an error) when unknown.
    SceneObject* object(const pugi::xml_node& node, std::string_view ref);
    // "#id/Type" → component of that registered type (or of T when no type is given).
    Component* component(const pugi::xml_node& node, std::string_view ref, std::type_index wanted,
                         const TypeInfo* wantedInfo);
};

struct FieldInfo {
    std::string name;
    bool fromChildElement = false;  // lists and events are child elements
    std::function<bool(Component&, std::string_view, const pugi::xml_node&, ReadContext&)> setText;
    std::function<bool(Component&, const pugi::xml_node&, ReadContext&)> setNode;
};

// The parameter of a bound operation, as files write its argument.
enum class Parameter { None, Bool, Int, Float, Text };

struct OperationInfo {
    std::string name;
    const TypeInfo* owner = nullptr;
    Parameter parameter = Parameter::None;
    // Component operations get the component; object operations get the object.
    // A value that does not fit the parameter is logged and the call not made.
    std::function<void(Component*, SceneObject*, const Value&)> call;

    // `v` converted to the parameter's type; nothing when it does not fit.
    std::optional<Value> fit(const Value& v) const;
    // "a whole number", "true or false", for messages.
    static const char* describe(Parameter p);
};

struct TypeInfo {
    std::string name;
    const TypeInfo* base = nullptr;
    std::type_index cppType = typeid(void);
    std::function<std::unique_ptr<Component>()> create;  // null for abstract types
    std::uint8_t hooks = 0;
    std::vector<FieldInfo> fields;
    std::vector<OperationInfo> operations;

    const FieldInfo* findField(std::string_view field) const;
    const OperationInfo* findOperation(std::string_view op) const;
    bool isA(const TypeInfo* other) const;
};

// Parsing of field values from their text form in a file.
namespace fields {
bool parse(std::string_view s, bool& out);
bool parse(std::string_view s, int& out);
bool parse(std::string_view s, float& out);
bool parse(std::string_view s, double& out);
bool parse(std::string_view s, std::string& out);
bool parse(std::string_view s, Vec2& out);
bool parse(std::string_view s, Vec3& out);
bool parse(std::string_view s, Vec4& out);
bool parse(std::string_view s, Color& out);  // "r g b [a]" in 0..1, or "#RRGGBB[AA]"
bool parse(std::string_view s, Quat& out);   // Euler degrees "x y z"
bool parse(std::string_view s, Rect& out);   // "x y width height"
void bindEvent(EventBase& event, const pugi::xml_node& node, ReadContext& ctx);
}  // namespace fields

template <class M>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
    using Target = T;
};
template <class M>
struct IsAssetRef : std::false_type {};
template <class T>
struct IsAssetRef<AssetRef<T>> : std::true_type {
    using Target = T;
};
template <class M>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
    using Item = T;
};

class Registry {
public:
    template <class T>
    class Builder;

    template <class T>
    static Builder<T> add(std::string name, std::string_view base = {});

    // Adds fields or operations to a type registered elsewhere (a library that
    // knows a field's type the engine core cannot see).
    template <class T>
    static Builder<T> extend();

    static const TypeInfo* find(std::string_view name);
    static const TypeInfo* find(std::type_index type);
    template <class T>
    static const TypeInfo* of() {
        return find(std::type_index(typeid(T)));
    }
    static std::vector<const TypeInfo*> all();
    // The pseudo-type "SceneObject": operations on the object itself (SetActive).
    static const TypeInfo* sceneObjectType();

    // Sets a value from its text form, as the reader does (tests, tools).
    static bool setField(Component& c, std::string_view field, std::string_view text);

private:
    static TypeInfo& insert(std::unique_ptr<TypeInfo> info);
    static const TypeInfo* byName(std::string_view name);
};

namespace detail {
template <class M>
bool parseInto(M& target, std::string_view text, const pugi::xml_node& node, ReadContext& ctx,
               const std::string& field);

template <class M>
bool assignText(M& target, std::string_view text, const pugi::xml_node& node, ReadContext& ctx,
                const std::string& field) {
    if constexpr (IsRef<M>::value) {
        using Target = typename IsRef<M>::Target;
        if (text.empty()) {
            target = nullptr;
            return true;
        }
        if constexpr (std::is_same_v<Target, SceneObject>) {
            std::string ref(text);
            M* slot = &target;
            ctx.fixups.push_back([slot, ref, node, &ctx]() { *slot = Ref<SceneObject>(ctx.object(node, ref)); });
        } else {
            std::string ref(text);
            M* slot = &target;
            ctx.fixups.push_back([slot, ref, node, &ctx]() {
                Component* c = ctx.component(node, ref, typeid(Target), Registry::of<Target>());
                *slot = Ref<Target>(dynamic_cast<Target*>(c));
            });
        }
        return true;
    } else if constexpr (IsAssetRef<M>::value) {
        using Target = typename IsAssetRef<M>::Target;
        if (text.empty()) {
            target = nullptr;
            return true;
        }
        auto asset = resolveAsset(text, typeid(Target));
        auto typed = std::dynamic_pointer_cast<Target>(asset);
        if (!typed) {
            ctx.error(node, "cannot load asset '" + std::string(text) + "' for field " + field);
            return false;
        }
        target = AssetRef<Target>(typed);
        return true;
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(!std::is_enum_v<M>, "enum fields need a table of names: field(name, member, names)");
        return false;
    } else {
        if (!fields::parse(text, target)) {
            ctx.error(node, "bad value '" + std::string(text) + "' for field " + field);
            return false;
        }
        return true;
    }
}
}  // namespace detail

template <class T>
class Registry::Builder {
public:
    explicit Builder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
        requires std::is_base_of_v<C, T>
    Builder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = name;
        if constexpr (std::is_base_of_v<EventBase, M>) {
            f.fromChildElement = true;
            f.setNode = [member](Component& c, const pugi::xml_node& node, ReadContext& ctx) {
                fields::bindEvent(static_cast<T&>(c).*member, node, ctx);
                return true;
            };
        } else if constexpr (IsVector<M>::value && !std::is_same_v<M, std::string>) {
            using Item = typename IsVector<M>::Item;
            f.fromChildElement = true;
            f.setNode = [member, name](Component& c, const pugi::xml_node& node, ReadContext& ctx) {
                M& list = static_cast<T&>(c).*member;
                list.clear();
                bool ok = true;
                // Reserve first: fixups keep pointers to the items.
                std::size_t n = 0;
                for (auto item : node.children("item")) (void)item, ++n;
                list.reserve(n);
                for (auto item : node.children("item")) {
                    list.emplace_back();
                    ok = detail::assignText(list.back(), item.text().get(), item, ctx, name) && ok;
                }
                return ok;
            };
            // A list also accepts "a;b;c" in an attribute for short lists of text.
            f.setText = [member, name](Component& c, std::string_view text, const pugi::xml_node& node,
                                       ReadContext& ctx) {
                (void)name;
                if constexpr (std::is_same_v<Item, std::string>) {
                    M& list = static_cast<T&>(c).*member;
                    list.clear();
                    std::size_t start = 0;
                    while (start <= text.size()) {
                        auto end = text.find(';', start);
                        if (end == std::string_view::npos) end = text.size();
                        list.emplace_back(text.substr(start, end - start));
                        start = end + 1;
                    }
                    return true;
                } else {
                    ctx.error(node, "list field " + name + " must be given as <item> elements");
                    return false;
                }
            };
        } else {
            f.setText = [member, name](Component& c, std::string_view text, const pugi::xml_node& node,
                                       ReadContext& ctx) {
                return detail::assignText(static_cast<T&>(c).*member, text, node, ctx, name);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An enum field written by name in files.
    template <class C, class E>
        requires(std::is_base_of_v<C, T> && std::is_enum_v<E>)
    Builder& field(std::string name, E C::*member, std::vector<std::pair<std::string, E>> names) {
        FieldInfo f;
        f.name = name;
        f.setText = [member, name, names](Component& c, std::string_view text, const pugi::xml_node& node,
                                          ReadContext& ctx) {
            for (auto& [n, v] : names)
                if (n == text) {
                    static_cast<T&>(c).*member = v;
                    return true;
                }
            // Numbers are accepted too, as editors often store enums that way.
            int i = 0;
            if (fields::parse(text, i)) {
                static_cast<T&>(c).*member = static_cast<E>(i);
                return true;
            }
            ctx.error(node, "unknown value '" + std::string(text) + "' for field " + name);
            return false;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A field set through a setter taking its parsed value.
    template <class V>
    Builder& property(std::string name, void (T::*setter)(V)) {
        using P = std::remove_cvref_t<V>;
        FieldInfo f;
        f.name = name;
        f.setText = [setter, name](Component& c, std::string_view text, const pugi::xml_node& node,
                                   ReadContext& ctx) {
            P value{};
            if (!detail::assignText(value, text, node, ctx, name)) return false;
            (static_cast<T&>(c).*setter)(value);
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An operation callable from bound events: no parameter, or one of bool,
    // int, float or string (the call's argument or the event's value, converted).
    template <class C, class R, class... P>
        requires std::is_base_of_v<C, T>
    Builder& op(std::string name, R (C::*fn)(P...)) {
        static_assert(sizeof...(P) <= 1, "bound operations take at most one parameter");
        OperationInfo o;
        o.owner = &info_;
        const std::string shown = info_.name + "." + name;
        o.name = std::move(name);
        if constexpr (sizeof...(P) == 1) {
            using A = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<P...>>>;
            o.parameter = std::is_same_v<A, bool>  ? Parameter::Bool
                          : std::is_same_v<A, int> ? Parameter::Int
                          : std::is_floating_point_v<A> ? Parameter::Float
                                                        : Parameter::Text;
        }
        o.call = [fn, shown](Component* c, SceneObject*, const Value& v) {
            T* self = dynamic_cast<T*>(c);
            if (!self) return;
            if constexpr (sizeof...(P) == 0) {
                (void)v;
                (self->*fn)();
            } else {
                using A = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<P...>>>;
                auto unfit = [&](Parameter p) {
                    log::error("engine: call to " + shown + " not made: '" + v.toString() + "' is not " +
                               OperationInfo::describe(p));
                };
                if constexpr (std::is_same_v<A, bool>) {
                    if (auto b = v.toBool()) (self->*fn)(*b);
                    else unfit(Parameter::Bool);
                } else if constexpr (std::is_same_v<A, int>) {
                    if (auto i = v.toInt()) (self->*fn)(*i);
                    else unfit(Parameter::Int);
                } else if constexpr (std::is_same_v<A, float>) {
                    if (auto f = v.toFloat()) (self->*fn)(*f);
                    else unfit(Parameter::Float);
                } else {
                    (self->*fn)(v.toString());
                }
            }
        };
        info_.operations.push_back(std::move(o));
        return *this;
    }

    const TypeInfo& info() const { return info_; }

private:
    TypeInfo& info_;
};

template <class T>
Registry::Builder<T> Registry::add(std::string name, std::string_view base) {
    auto info = std::make_unique<TypeInfo>();
    info->name = std::move(name);
    info->cppType = std::type_index(typeid(T));
    if (!base.empty()) info->base = byName(base);
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>) {
        info->create = [] { return std::unique_ptr<Component>(new T()); };
    }
    info->hooks = hookMaskOf<T>();
    return Builder<T>(insert(std::move(info)));
}

template <class T>
Registry::Builder<T> Registry::extend() {
    return Builder<T>(*const_cast<TypeInfo*>(of<T>()));
}

// Registers the engine's own types (Transform, RectTransform, Camera, ...).
void registerEngineTypes();

}  // namespace engine
