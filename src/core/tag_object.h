#pragma once
// Bases of every component that reacts to the tag store.
//
// A subclass fills `m_tags` with the strings it watches and calls
// `registerRefresh()` when it is ready (on creation or on its first frame). From
// then on the store calls `Refresh()` whenever one of those strings is added,
// replaced or removed as a key or a value, also while the object is inactive.
// The component unregisters itself when it is destroyed.

#include "platform/engine/component.h"

#include <string>
#include <string_view>
#include <vector>

namespace Kovra {

class TAGObject : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    ~TAGObject() override;

    virtual void Refresh() = 0;

    // The watch list, read-only.
    const std::vector<std::string>& refresh_tags() const { return m_tags; }

    // Subclasses that override onDestroy must call this one.
    void onDestroy() override;

protected:
    // Hands this component to the store with the current watch list. Strings
    // added to `m_tags` later are watched from the next registration on.
    void registerRefresh();

    std::vector<std::string> m_tags;
};

// A TAGObject driven by a ";"-separated list set in the scene: on() while any
// listed string is present as a tag value or as a key, off() otherwise.
class DynamicTAGObject : public TAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::string tags;

    void Refresh() override;
    virtual void on() = 0;
    virtual void off() = 0;

    // Splits `tags` into the watch list and registers ("register" itself is a
    // reserved word in C++).
    void Register();

    // True when some watched string is a tag value or a key of the store.
    bool anyWatchedPresent() const;
};

// Splits on ";" keeping empty items and surrounding spaces, as scene-set lists are.
std::vector<std::string> splitTagList(std::string_view text, char separator = ';');

}  // namespace Kovra
