#pragma once
// Reflection tables of component types: the type name used in scene files, the
// base type, the scene-settable fields and the callable operations. The scene
// reader, the template instantiator and the event binder use only these tables.
// The tables know nothing of the file format: a field is set from its text (or
// from a list of item texts) through a FieldContext that the reader provides,
// and the text forms of values are the scene reader's (scene_reader.h).
//
//   Registry::add<TagEvent>("TagEvent", "DynamicTAGObject")
//       .field("duration", &TagEvent::duration)
//       .field("onEvent", &TagEvent::onEvent)
//       .op("on", &TagEvent::on);
//
// A plain record that a component holds (not a component itself) has a field
// table of its own, RecordFields<R>; files write the record as an element whose
// attributes and child elements are its fields, and a list of records as items:
//
//   <PictoManagerOld PictoType="AUDIO">
//     <pictoMedia audioName="commentaire" audioTitle="La porte">
//       <quizz><item quizzType="PHOTO" correctAnswer="2"/></quizz>
//     </pictoMedia>
//   </PictoManagerOld>

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/event.h"
#include "platform/engine/log.h"
#include "platform/engine/math.h"
#include "platform/engine/origin.h"
#include "platform/engine/ref.h"
#include "platform/engine/scene_reader.h"
#include "platform/engine/value.h"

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

// Where a field's value comes from while a file is read: the reader reports
// errors at the value's place, resolves references once every object of the
// file exists, and gives the items of a list field.
class FieldContext {
public:
    virtual void error(const std::string& message) = 0;
    // `assign` gets the object "#id" names (null, reported, when unknown) once
    // every object of the file exists.
    virtual void resolveObject(std::string ref, std::function<void(SceneObject*)> assign) = 0;
    // The same for "#id" or "#id/Type": the component of type `wanted` (or of the
    // named type) on that object.
    virtual void resolveComponent(std::string ref, const TypeInfo* wanted,
                                  std::function<void(Component*)> assign) = 0;
    // The items of a list field, in order, each with its own place.
    virtual std::size_t itemCount() = 0;
    virtual void forEachItem(const std::function<void(std::string_view text, FieldContext& item)>& fn) = 0;
    // The fields of a record written here, in file order: first the attributes
    // (`isElement` false), then the child elements with their text and place.
    virtual void forEachNamed(const std::function<void(std::string_view name, std::string_view text,
                                                       bool isElement, FieldContext& place)>& fn) = 0;
    // The file and line of the value, for the fields that keep their origin
    // (the texts of labels); nothing known by default.
    virtual Origin origin() { return {}; }

protected:
    ~FieldContext() = default;
};

// One field of a record field, for the reference of the types: "name", or
// "inner/name" for a field of a record inside the record.
struct FieldPart {
    std::string name;
    std::string type;
    std::optional<std::string> value;  // as a fresh record has it; nothing for records
};

struct FieldInfo {
    std::string name;
    // What the field holds, as the reference of the types names it: "float",
    // "list of text", "one of A, B", "component (#id or #id/Type) of Pano".
    // Made when asked: a type a field refers to may be registered after its own.
    std::function<std::string()> type;
    // The field's value on `c` in the text form files write; null where the
    // value cannot be read back (events, fields set through a setter, records).
    std::function<std::string(const Component& c)> show;
    // The fields of a record field (null for the others).
    std::function<std::vector<FieldPart>()> parts;
    // A value written as text (null for events).
    std::function<bool(Component&, std::string_view, FieldContext&)> setText;
    // A list written as items (null for single values).
    std::function<bool(Component&, FieldContext&)> setList;
    // An event field: the event that bound calls are added to (null otherwise).
    std::function<EventBase*(Component&)> event;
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
// A C++ type's name without its namespaces, for types no table names.
std::string plainTypeName(const std::type_info& type);

// The value of a field in its text form (fields::format), for the reference of
// the types: a reference is "" while unset, an asset its name, a list its
// items joined by ';'.
template <class M>
std::string showValue(const M& v) {
    if constexpr (IsRef<M>::value) {
        return v.get() ? "(set)" : "";
    } else if constexpr (IsAssetRef<M>::value) {
        return v.shared() ? v.shared()->name() : "";
    } else if constexpr (IsVector<M>::value) {
        std::string out;
        for (std::size_t i = 0; i < v.size(); ++i) out += (i ? ";" : "") + showValue(v[i]);
        return out;
    } else {
        return fields::format(v);
    }
}

// The kind of value a field holds, as the reference of the types names it.
template <class M>
std::string typeName() {
    if constexpr (IsRef<M>::value) {
        using Target = typename IsRef<M>::Target;
        if constexpr (std::is_same_v<Target, SceneObject>) {
            return "object (#id)";
        } else {
            const TypeInfo* t = Registry::of<Target>();
            return "component (#id or #id/Type) of " + (t ? t->name : plainTypeName(typeid(Target)));
        }
    } else if constexpr (IsAssetRef<M>::value) {
        return "asset (" + plainTypeName(typeid(typename IsAssetRef<M>::Target)) + ")";
    } else if constexpr (IsVector<M>::value) {
        return "list of " + typeName<typename IsVector<M>::Item>();
    } else if constexpr (std::is_same_v<M, bool>) {
        return "bool";
    } else if constexpr (std::is_same_v<M, int>) {
        return "int";
    } else if constexpr (std::is_floating_point_v<M>) {
        return "float";
    } else if constexpr (std::is_same_v<M, std::string>) {
        return "text";
    } else if constexpr (std::is_same_v<M, Quat>) {
        return "rotation";
    } else {
        return plainTypeName(typeid(M));
    }
}

template <class E>
std::string enumTypeName(const std::vector<std::pair<std::string, E>>& names) {
    std::string out = "one of ";
    for (std::size_t i = 0; i < names.size(); ++i) out += (i ? ", " : "") + names[i].first;
    return out;
}

template <class E>
std::string showEnum(E v, const std::vector<std::pair<std::string, E>>& names) {
    for (auto& [n, e] : names)
        if (e == v) return n;
    return std::to_string(static_cast<long long>(v));
}

template <class M>
bool assignText(M& target, std::string_view text, FieldContext& ctx, const std::string& field) {
    if constexpr (IsRef<M>::value) {
        using Target = typename IsRef<M>::Target;
        if (text.empty()) {
            target = nullptr;
            return true;
        }
        M* slot = &target;
        if constexpr (std::is_same_v<Target, SceneObject>) {
            ctx.resolveObject(std::string(text), [slot](SceneObject* o) { *slot = Ref<SceneObject>(o); });
        } else {
            ctx.resolveComponent(std::string(text), Registry::of<Target>(),
                                 [slot](Component* c) { *slot = Ref<Target>(dynamic_cast<Target*>(c)); });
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
            ctx.error("cannot load asset '" + std::string(text) + "' for field " + field);
            return false;
        }
        target = AssetRef<Target>(typed);
        return true;
    } else if constexpr (std::is_enum_v<M>) {
        static_assert(!std::is_enum_v<M>, "enum fields need a table of names: field(name, member, names)");
        return false;
    } else {
        if (!fields::parse(text, target)) {
            ctx.error("bad value '" + std::string(text) + "' for field " + field);
            return false;
        }
        return true;
    }
}
// An enum written by name (or, as editors often store it, by number).
template <class E>
bool assignEnum(E& target, std::string_view text, FieldContext& ctx, const std::string& field,
                const std::vector<std::pair<std::string, E>>& names) {
    for (auto& [n, v] : names)
        if (n == text) {
            target = v;
            return true;
        }
    int i = 0;
    if (fields::parse(text, i)) {
        target = static_cast<E>(i);
        return true;
    }
    ctx.error("unknown value '" + std::string(text) + "' for field " + field);
    return false;
}

// A list of plain values: <item> elements, or "a;b;c" in an attribute for text.
template <class M>
bool assignItems(M& list, FieldContext& ctx, const std::string& field) {
    list.clear();
    bool ok = true;
    // Reserve first: references resolved later keep pointers to the items.
    list.reserve(ctx.itemCount());
    ctx.forEachItem([&](std::string_view text, FieldContext& item) {
        list.emplace_back();
        ok = assignText(list.back(), text, item, field) && ok;
    });
    return ok;
}

template <class M>
bool assignSplit(M& list, std::string_view text, FieldContext& ctx, const std::string& field) {
    if constexpr (std::is_same_v<typename IsVector<M>::Item, std::string>) {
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
        (void)list, (void)text;
        ctx.error("list field " + field + " must be given as <item> elements");
        return false;
    }
}

template <class M>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};
}  // namespace detail

// The field table of a plain record R: its fields by name, as a component's are.
// A field is a plain value, an enum by name, a list of plain values, or a
// record of its own (held by value or by shared pointer) or a list of them.
template <class R>
class RecordFields {
public:
    struct Entry {
        std::string name;
        std::function<std::string()> type;              // as FieldInfo::type
        std::function<std::vector<FieldPart>()> parts;  // a record's own fields
        std::function<std::string(const R&)> show;      // as FieldInfo::show
        // A value written as text, in an attribute or as an element's text.
        std::function<bool(R&, std::string_view, FieldContext&)> setText;
        // A value written as an element: a list, a record (null otherwise).
        std::function<bool(R&, FieldContext&)> setElement;
    };

    template <class M>
    RecordFields& field(std::string name, M R::*member) {
        Entry e;
        e.name = name;
        e.type = &detail::typeName<M>;
        e.show = [member](const R& r) { return detail::showValue(r.*member); };
        if constexpr (IsVector<M>::value) {
            e.setElement = [member, name](R& r, FieldContext& ctx) {
                return detail::assignItems(r.*member, ctx, name);
            };
            e.setText = [member, name](R& r, std::string_view text, FieldContext& ctx) {
                return detail::assignSplit(r.*member, text, ctx, name);
            };
        } else {
            e.setText = [member, name](R& r, std::string_view text, FieldContext& ctx) {
                return detail::assignText(r.*member, text, ctx, name);
            };
        }
        entries_.push_back(std::move(e));
        return *this;
    }

    template <class E>
    requires std::is_enum_v<E> RecordFields& field(std::string name, E R::*member,
                                                   std::vector<std::pair<std::string, E>> names) {
        Entry e;
        e.name = name;
        e.type = [names] { return detail::enumTypeName(names); };
        e.show = [member, names](const R& r) { return detail::showEnum(r.*member, names); };
        e.setText = [member, name, names = std::move(names)](R& r, std::string_view text, FieldContext& ctx) {
            return detail::assignEnum(r.*member, text, ctx, name, names);
        };
        entries_.push_back(std::move(e));
        return *this;
    }

    // A record inside the record: by value, by shared pointer (made when
    // null) or a list of them (one <item> each).
    template <class M, class S>
    RecordFields& record(const std::string& name, M R::*member, RecordFields<S> fields) {
        Entry e;
        e.name = name;
        e.type = [] { return IsVector<M>::value ? std::string("list of records") : std::string("record"); };
        e.parts = [fields] { return fields.parts(); };
        e.setElement = [member, fields = std::move(fields)](R& r, FieldContext& ctx) {
            return fields.fill(r.*member, ctx);
        };
        entries_.push_back(std::move(e));
        return *this;
    }

    // Every field, those of the records inside as "record/field".
    // The values are those of a record made fresh.
    std::vector<FieldPart> parts() const {
        const R fresh{};
        std::vector<FieldPart> out;
        for (const Entry& e : entries_) {
            out.push_back({e.name, e.type(), e.show ? std::optional(e.show(fresh)) : std::nullopt});
            if (e.parts)
                for (FieldPart& p : e.parts())
                    out.push_back({e.name + "/" + p.name, std::move(p.type), std::move(p.value)});
        }
        return out;
    }

    const Entry* find(std::string_view name) const {
        for (const Entry& e : entries_)
            if (e.name == name) return &e;
        return nullptr;
    }

    // Sets the fields written at `place` on `r`. A name the table does not know
    // is an error at its place; the other fields are still set.
    bool apply(R& r, FieldContext& place) const {
        bool ok = true;
        place.forEachNamed(
            [&](std::string_view name, std::string_view text, bool isElement, FieldContext& at) {
                const Entry* e = find(name);
                if (!e) {
                    at.error("unknown field '" + std::string(name) + "'");
                    ok = false;
                } else if (isElement && e->setElement) {
                    ok = e->setElement(r, at) && ok;
                } else if (e->setText) {
                    ok = e->setText(r, text, at) && ok;
                } else {
                    at.error("field '" + std::string(name) + "' must be written as a child element");
                    ok = false;
                }
            });
        return ok;
    }

    // `target` is R, std::shared_ptr<R> or a list of R: fills it from `place`.
    template <class M>
    bool fill(M& target, FieldContext& place) const {
        if constexpr (std::is_same_v<M, R>) {
            return apply(target, place);
        } else if constexpr (detail::IsSharedPtr<M>::value) {
            if (!target) target = std::make_shared<R>();
            return apply(*target, place);
        } else {
            static_assert(std::is_same_v<typename IsVector<M>::Item, R>, "a record, its pointer or a list");
            target.clear();
            target.reserve(place.itemCount());
            bool ok = true;
            place.forEachItem([&](std::string_view, FieldContext& item) {
                target.emplace_back();
                ok = apply(target.back(), item) && ok;
            });
            return ok;
        }
    }

private:
    std::vector<Entry> entries_;
};

template <class T>
class Registry::Builder {
public:
    explicit Builder(TypeInfo& info) : info_(info) {}

    template <class C, class M>
    requires std::is_base_of_v<C, T> Builder& field(std::string name, M C::*member) {
        FieldInfo f;
        f.name = name;
        if constexpr (std::is_base_of_v<EventBase, M>) {
            f.type = [] { return std::string("event"); };
            f.event = [member](Component& c) -> EventBase* { return &(static_cast<T&>(c).*member); };
        } else if constexpr (IsVector<M>::value && !std::is_same_v<M, std::string>) {
            f.setList = [member, name](Component& c, FieldContext& ctx) {
                return detail::assignItems(static_cast<T&>(c).*member, ctx, name);
            };
            // A list also accepts "a;b;c" in an attribute for short lists of text.
            f.setText = [member, name](Component& c, std::string_view text, FieldContext& ctx) {
                return detail::assignSplit(static_cast<T&>(c).*member, text, ctx, name);
            };
        } else {
            f.setText = [member, name](Component& c, std::string_view text, FieldContext& ctx) {
                return detail::assignText(static_cast<T&>(c).*member, text, ctx, name);
            };
        }
        if constexpr (!std::is_base_of_v<EventBase, M>) {
            f.type = &detail::typeName<M>;
            f.show = [member](const Component& c) {
                return detail::showValue(static_cast<const T&>(c).*member);
            };
        }
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A text field that keeps where its value came from: a value a file gives
    // records the file and line in `origin` (origin.h), so that tools can name
    // the place of any text the visitor sees.
    template <class C>
    requires std::is_base_of_v<C, T> Builder& field(std::string name, std::string C::*member,
                                                    KeptOrigin C::*origin) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = [] { return std::string("text"); };
        f.show = [member](const Component& c) { return static_cast<const T&>(c).*member; };
        f.setText = [member, origin](Component& c, std::string_view text, FieldContext& ctx) {
            T& self = static_cast<T&>(c);
            (self.*member).assign(text);
            (self.*origin).set(self.*member, ctx.origin());
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // A plain record (R, std::shared_ptr<R> or a list of R) with its field
    // table, written as a child element (a list as <item> elements).
    template <class C, class M, class R>
    requires std::is_base_of_v<C, T> Builder& record(std::string name, M C::*member, RecordFields<R> fields) {
        FieldInfo f;
        f.name = std::move(name);
        f.type = [] { return IsVector<M>::value ? std::string("list of records") : std::string("record"); };
        f.parts = [fields] { return fields.parts(); };
        f.setList = [member, fields = std::move(fields)](Component& c, FieldContext& ctx) {
            return fields.fill(static_cast<T&>(c).*member, ctx);
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }

    // An enum field written by name in files.
    template <class C, class E>
    requires(std::is_base_of_v<C, T>&& std::is_enum_v<E>) Builder& field(
        std::string name, E C::*member, std::vector<std::pair<std::string, E>> names) {
        FieldInfo f;
        f.name = name;
        f.type = [names] { return detail::enumTypeName(names); };
        f.show = [member, names](const Component& c) {
            return detail::showEnum(static_cast<const T&>(c).*member, names);
        };
        f.setText = [member, name = std::move(name), names = std::move(names)](
                        Component& c, std::string_view text, FieldContext& ctx) {
            return detail::assignEnum(static_cast<T&>(c).*member, text, ctx, name, names);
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
        f.type = &detail::typeName<P>;
        f.setText = [setter, name](Component& c, std::string_view text, FieldContext& ctx) {
            P value{};
            if (!detail::assignText(value, text, ctx, name)) return false;
            (static_cast<T&>(c).*setter)(value);
            return true;
        };
        info_.fields.push_back(std::move(f));
        return *this;
    }
    // The same with the getter that reads the value back.
    template <class V, class G>
    Builder& property(std::string name, void (T::*setter)(V), G (T::*getter)() const) {
        property(std::move(name), setter);
        info_.fields.back().show = [getter](const Component& c) {
            return detail::showValue((static_cast<const T&>(c).*getter)());
        };
        return *this;
    }

    // An operation callable from bound events: no parameter, or one of bool,
    // int, float or string (the call's argument or the event's value, converted).
    template <class C, class R, class... P>
    requires std::is_base_of_v<C, T> Builder& op(std::string name, R (C::*fn)(P...)) {
        static_assert(sizeof...(P) <= 1, "bound operations take at most one parameter");
        OperationInfo o;
        o.owner = &info_;
        const std::string shown = info_.name + "." + name;
        o.name = std::move(name);
        if constexpr (sizeof...(P) == 1) {
            using A = std::remove_cvref_t<std::tuple_element_t<0, std::tuple<P...>>>;
            o.parameter = std::is_same_v<A, bool>       ? Parameter::Bool
                          : std::is_same_v<A, int>      ? Parameter::Int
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
                    if (auto b = v.toBool())
                        (self->*fn)(*b);
                    else
                        unfit(Parameter::Bool);
                } else if constexpr (std::is_same_v<A, int>) {
                    if (auto i = v.toInt())
                        (self->*fn)(*i);
                    else
                        unfit(Parameter::Int);
                } else if constexpr (std::is_same_v<A, float>) {
                    if (auto f = v.toFloat())
                        (self->*fn)(*f);
                    else
                        unfit(Parameter::Float);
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
