#pragma once
// The pictures of the demo's games, written under OUT/jeux as PNG files:
// - "mistakes_scene.png": the gatehouse as the spot-the-differences game shows
//   it (480 x 270), with three things the real site lacks: a flag on the
//   tower, a window in the wall and a tree by the gate;
// - "mistake_1.png" to "mistake_3.png": one overlay per difference, the same
//   size, transparent except a ring and a light disk over the difference (the
//   disk's texels are what a tap must hit);
// - "piece_wall.png", "piece_roof.png": the drag-and-drop game's pieces, the
//   roof a triangle on a transparent ground.

#include <filesystem>

namespace demo {

bool paintGames(const std::filesystem::path& out);

}  // namespace demo
