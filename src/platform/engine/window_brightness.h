#pragma once
// The brightness of the app's own window, 0..1, as a tablet dims one app's
// window without touching the system setting: the renderer draws a black veil
// of 1 − level over everything, last, so the whole frame (panorama, UI, the
// veil's own screenshot) shows it. 1, no veil, at start.
//
// Whoever sets it (the device layer's window brightness) may call from the main
// thread only; the renderer reads it once per frame.

namespace engine::window {

float brightness();
// Clamped to 0..1; a value that is not a number leaves the window undimmed. A
// change asks the loop for a frame, so a sleeping window shows it.
void setBrightness(float level);

}  // namespace engine::window
