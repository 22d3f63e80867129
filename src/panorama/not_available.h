#pragma once
// What a picto or a player says when a part it calls is missing: a component
// that is not in this scene yet (the text panel, the slideshow, the quiz, ...)
// or a scene that no UI hub or text panel serves. One info line each; the caller then goes
// on without that part.

#include <string>

class UiHub;

namespace Kovra {
class TextPanel;
}

namespace engine {
class Component;
}

namespace Kovra {

// "panorama: the <component> is not available yet (<type> <object>)".
void notAvailable(const std::string& component, const std::string& type, const engine::Component& who);

// The hub serving this scene, or null after the line "panorama: no UI hub
// serves this scene: <what> is not shown (<type> <object>)".
UiHub* uiHubFor(const std::string& what, const std::string& type, const engine::Component& who);

// The scene's text panel, or null after the line "panorama: this scene has no
// text panel (TextPanel): <what> is not shown (<type> <object>)".
TextPanel* textPanelFor(const std::string& what, const std::string& type, const engine::Component& who);

}  // namespace Kovra
