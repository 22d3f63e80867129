// The tour line that sets what the AR scene's camera shows.
#include "platform/vision/vision_tour_commands.h"

#include "platform/engine/tour_commands.h"
#include "platform/vision/camera.h"

namespace engine {
namespace {

// A picture or video (relative to the content folder), read when the scene opens.
bool cameraFile(TourLine& line) {
    if (line.args.size() != 1) return line.fail("camera-file FILE");
    vision::Vision::setCameraFile(line.contentFile(0));
    return true;
}

}  // namespace

void addVisionTourCommands() {
    TourCommands::add("camera-file", {"FILE"},
                      "the AR scene's camera shows this picture or video from the next time the scene opens",
                      cameraFile);
}

}  // namespace engine
