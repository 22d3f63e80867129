#pragma once
// Button components that edit the tag store. Each operation takes the one text
// argument a button passes in the scene.

#include "platform/engine/component.h"

#include <string>

namespace Kovra {

class AddTags : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // ";"-separated keyless tags.
    void Add(const std::string& tags);
    // ";"-separated "key=value" items; nothing is applied when an item has no "=".
    void AddKeysValues(const std::string& keysvalues);
    void removeKey(const std::string& key);
    void removeTagWithKey(const std::string& key);
    void removeTag(const std::string& tag);
    // Adds one to (or takes one from) the integer stored under key; a missing or
    // non-numeric value leaves the store unchanged.
    void incrementKeyValue(const std::string& key);
    void decrementKeyValue(const std::string& key);

private:
    void addToKeyValue(const std::string& key, int delta);
};

class RemoveTags : public engine::Behaviour {
public:
    static void bind();  // its scene fields and operations, in the registry

    // ";"-separated strings, each removed as a value and then as a key.
    void Remove(const std::string& tags);
};

}  // namespace Kovra
