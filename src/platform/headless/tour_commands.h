#pragma once
// The tour's own lines, one file for each kind (Tour::addCommands adds them all),
// and what more than one of those files reads.

#include "platform/engine/math.h"

#include <optional>
#include <string>

namespace engine {
class SceneObject;
}

namespace engine::tour_lines {

void addInputCommands();   // tour_input_commands.cpp: scene, waits, gestures, sensors, screenshot, quit
void addScreenCommands();  // tour_screen_commands.cpp: the texts on screen, what a tap reaches
void addSceneCommands();   // tour_scene_commands.cpp: objects, their texts and triggers, the log, the scene

// "X,Y" as a screen point; none for anything else (a PATH).
std::optional<Vec2> point(const std::string& text);
// Where on screen the object's centre is (Harness::screenPointOf); none when
// it is not on the screen.
std::optional<Vec2> screenPointOf(SceneObject& object);
// Frames of the tour's clock for a gesture of this many seconds (one at least).
int framesFor(float seconds);

}  // namespace engine::tour_lines
