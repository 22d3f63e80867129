#pragma once
// Limits on nested content. Scene files, templates and content files come from
// outside; their trees are refused past these depths, so every walk over a tree
// of objects (activation, destruction, transforms, layout, drawing) may recurse
// without running out of stack.

namespace engine {

// Levels of objects from a root (a root is level 1), and of nested elements in
// the content readers.
inline constexpr int kMaxNestingDepth = 256;

}  // namespace engine
