#pragma once
// Events that scene files bind to operations of components ("persistent calls")
// and that code can listen to. Invoking calls the bound calls in file order, then
// the code listeners in subscription order.

#include "platform/engine/ref.h"
#include "platform/engine/value.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

class Component;
class SceneObject;
struct OperationInfo;

// One call bound in a scene file: an operation of a component (or of the scene
// object itself) with an optional fixed argument.
struct BoundCall {
    Ref<Component> component;
    Ref<SceneObject> object;  // for operations on the scene object itself
    const OperationInfo* operation = nullptr;
    std::optional<Value> argument;

    void invoke(const Value& eventValue) const;
};

class EventBase {
public:
    std::vector<BoundCall> boundCalls;
    std::size_t listenerCount() const { return boundCalls.size() + codeListeners(); }

protected:
    virtual std::size_t codeListeners() const = 0;
    void invokeBound(const Value& v) const {
        auto calls = boundCalls;  // a call may rebind the event
        for (const auto& c : calls) c.invoke(v);
    }
};

template <class... Args>
class Event : public EventBase {
public:
    using Listener = std::function<void(Args...)>;

    int addListener(Listener fn) {
        int id = nextId_++;
        listeners_.emplace_back(id, std::move(fn));
        return id;
    }
    void removeListener(int id) {
        std::erase_if(listeners_, [id](auto& p) { return p.first == id; });
    }
    void removeAllListeners() { listeners_.clear(); }

    void invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0) {
            invokeBound(Value{});
        } else {
            invokeBound(toValue(args...));
        }
        auto copy = listeners_;
        for (auto& [id, fn] : copy) fn(args...);
    }

private:
    std::size_t codeListeners() const override { return listeners_.size(); }
    template <class A, class... Rest>
    static Value toValue(const A& a, const Rest&...) {
        if constexpr (std::is_constructible_v<Value, A>) return Value(a);
        else return Value{};
    }
    std::vector<std::pair<int, Listener>> listeners_;
    int nextId_ = 1;
};

}  // namespace engine
