#pragma once
// The renderer's drawer for VideoImage (library vestige_video_render): a
// picture in a GL texture (the OpenGL backend's) is drawn as it is; a picture
// in main memory goes through the renderer's texture cache first. Call once,
// before the first frame, in a program that renders (the desktop, render
// tests, benchmarks).

namespace engine::render {
void registerVideoImageDrawer();
}  // namespace engine::render
