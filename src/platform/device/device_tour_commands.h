#pragma once

namespace engine {
// Adds the tour lines that read the media volume and the brightness (expect-volume, expect-brightness) to the
// tour's table.
void addDeviceTourCommands();
}  // namespace engine
