#pragma once
// Events that scene files bind to operations of components ("persistent calls")
// and that code can listen to. Invoking calls the bound calls in file order, then
// the code listeners in subscription order. A code listener stays as long as the
// Connection that addListener() returns.

#include "platform/engine/connection.h"
#include "platform/engine/ref.h"
#include "platform/engine/value.h"

#include <algorithm>
#include <functional>
#include <memory>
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

    Event() = default;
    // A copy has the same listeners, on its own: the originals' connections do
    // not reach it.
    Event(const Event& other) : EventBase(other), state_(std::make_shared<State>(*other.state_)) {}
    Event& operator=(const Event& other) {
        if (this != &other) {
            EventBase::operator=(other);
            state_ = std::make_shared<State>(*other.state_);
        }
        return *this;
    }

    // The listener is called until the connection is destroyed or disconnected.
    Connection addListener(Listener fn) {
        const int id = state_->nextId++;
        state_->listeners.emplace_back(id, std::move(fn));
        return Connection([weak = std::weak_ptr<State>(state_), id] {
            if (auto s = weak.lock()) std::erase_if(s->listeners, [id](auto& p) { return p.first == id; });
        });
    }
    void removeAllListeners() { state_->listeners.clear(); }

    void invoke(Args... args) const {
        if constexpr (sizeof...(Args) == 0) {
            invokeBound(Value{});
        } else {
            invokeBound(toValue(args...));
        }
        // A listener may remove others (or destroy their owners): each is looked
        // up again before it is called.
        std::vector<int> ids;
        ids.reserve(state_->listeners.size());
        for (auto& [id, fn] : state_->listeners) ids.push_back(id);
        const auto keep = state_;  // a listener may destroy this event
        for (int id : ids) {
            auto it = std::find_if(keep->listeners.begin(), keep->listeners.end(),
                                   [id](auto& p) { return p.first == id; });
            if (it == keep->listeners.end()) continue;
            Listener fn = it->second;
            fn(args...);
        }
    }

private:
    struct State {
        std::vector<std::pair<int, Listener>> listeners;
        int nextId = 1;
    };
    std::size_t codeListeners() const override { return state_->listeners.size(); }
    template <class A, class... Rest>
    static Value toValue(const A& a, const Rest&...) {
        if constexpr (std::is_constructible_v<Value, A>)
            return Value(a);
        else
            return Value{};
    }
    std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace engine
