#pragma once
// Run-wide values: the statics a class keeps for the whole run (its shared
// values, its singleton `instance`), each with the value a run starts from.
// A class registers them where it binds itself, beside its fields:
//
//   void MoletteManager::bind() {
//       engine::RunState::add(instance);           // starts null
//       engine::RunState::add(currentEpoque, 1);   // starts at 1
//       engine::Registry::add<MoletteManager>("MoletteManager", "Behaviour") ...
//   }
//
// and one call, RunState::reset(), puts every registered value back to its
// start value. `vestige run` and `vestige tour` call it when the run begins;
// the test harness when it starts and when it ends, so what one test leaves
// never reaches the next.
//
// A plain register call in bind() rather than a holder type: the statics keep
// their own types (a `bool` reads as a bool, an `instance` as an engine::Ref),
// so no caller changes, and bind() is already the one place where a class
// tells the engine what it has. Registering is by address: binding twice
// registers once (the first start value stays). The list lives in a function
// of its own, made on first use, so nothing depends on the order in which
// static variables are initialised; values are reset in the order they were
// registered. Wiring that a library installs once (a seam's function) is not
// run-wide state and is not registered: a reset would unplug it.
//
// Main thread only, as the registry.

#include <cstddef>
#include <functional>
#include <type_traits>

namespace engine {

class RunState {
public:
    // Registers `value`, which reset() sets back to `start` (by default the
    // type's empty value: false, 0, "", null, an empty list).
    template <class T>
    static void add(T& value, std::type_identity_t<T> start = T{}) {
        add(&value, [&value, start = std::move(start)] { value = start; });
    }

    // Puts every registered value back to its start value.
    static void reset();

    // How many values are registered, and whether this one is.
    static std::size_t size();
    static bool registered(const void* value);

private:
    static void add(const void* address, std::function<void()> reset);
};

}  // namespace engine
