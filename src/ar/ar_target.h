#pragma once
// One picture the AR scene recognises: the target image (a picture of the
// content folder, the printed panel on site) and the content laid over it
// while it is seen. The content starts hidden; when the camera finds the
// target, the content is shown where the target is in the camera preview
// (centre, size and turn taken from the homography) and follows it; after
// `framesToLose` recognised frames without it, the content is hidden again.
// The content is a child of the preview picture; what it shows for the POI
// that opened the scene is chosen by its own tag-reactive parts (a showHide
// on "vuforia5", for instance).
//
//   <object name="Preview"> <Image/> <ARCamera .../>
//     <object name="Target1"><ARTarget image="ar/target1.png" content="#overlay1"/></object>
//     <object name="Overlay1" id="overlay1"><RectTransform/> ... </object>
//   </object>

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace Kovra {

class ARTarget : public engine::Behaviour {
public:
    // Content-folder path of the target picture.
    std::string image;
    // What is shown over the target.
    engine::Ref<engine::Transform> content;
    // Recognised frames without the target before its content is hidden.
    std::int32_t framesToLose = 3;

    // Read only: whether the target is seen now, and where (the preview's
    // local coordinates: top left, top right, bottom right, bottom left).
    bool found = false;
    std::array<engine::Vec2, 4> corners{};

    // The camera found the target at these preview-local corners.
    void seen(const std::array<engine::Vec2, 4>& previewCorners);
    // A recognised frame without the target.
    void missed();
    // The camera is gone: hide at once.
    void lose();

    void onCreate() override;
    void onFirstFrame() override;
    void onDestroy() override;
    static void bind();

    // The targets of the loaded scenes, in creation order.
    static const std::vector<ARTarget*>& all();

private:
    void place();
    int misses_ = 0;
};

}  // namespace Kovra
