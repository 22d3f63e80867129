#pragma once
// The guide's first scene, and what a visitor sees when it cannot be read.
//
// A cut or garbled home scene used to leave a black screen with no way out.
// When the first scene cannot be read (no such scene, a file that is no XML or
// no scene, a scene with no objects) the guide shows a plain screen built here
// in code from engine UI objects, not from content: a line for the visitor
// ("please ask at the desk", in French, English and German) and, smaller, the
// file and line of the fault for the staff. The fault is logged as an error.

#include <string>

namespace engine {
class Engine;
class SceneObject;
}  // namespace engine

namespace vestige {

// Loads the first scene; when it cannot be read, logs why and shows the error
// screen instead. Returns true when the scene itself opened.
bool openFirstScene(engine::Engine& engine, const std::string& scene);

// Builds the error screen over whatever is loaded; `detail` names the file and
// line. Its objects: StartError/Background, StartError/Visitor, StartError/Detail.
engine::SceneObject* showStartError(const std::string& scene, const std::string& detail);

// The visitor's line of the error screen.
extern const char* const kStartErrorVisitorText;

}  // namespace vestige
