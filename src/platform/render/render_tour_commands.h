#pragma once

namespace engine {
// Adds the tour line that asks whether something is drawn (expect-drawn) to the tour's table.
void addRenderTourCommands();
}  // namespace engine
