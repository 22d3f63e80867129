#pragma once
// The camera of the image-recognition scene, on the preview picture: it shows
// the camera's newest picture in the object's Image (proportions kept),
// hands every new picture to the recogniser on its worker thread, and tells
// the scene's targets (ARTarget) where they were seen. The targets' pictures
// are read from the content folder when the scene starts; one that is
// missing or cannot be recognised is named in one log line and left out.
//
// Without a camera (none on the device, a camera file that cannot be read)
// or when the camera goes away, `noCameraPanel` is shown, the status text
// says so and the targets' content is hidden; the rest of the scene (its way
// back) keeps working.
//
// The status texts come from the TextUI file `textsPath` in the visit's
// language ("StatusSearching", "StatusFound", "StatusNoCamera", chosen by the
// tags like every XML-bound text); the text fields are what shows when the
// file has none for the language.
//
//   <object name="Preview"><RectTransform .../><Image preserveAspect="true"/>
//     <ARCamera noCameraPanel="#noCamera" status="#status/Text" textsPath="ui/ar.xml"/> ...</object>

#include "core/xml_element.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"
#include "platform/engine/transform.h"

#include <memory>
#include <string>

namespace engine {
class Image;
class Text;
class Sprite;
class Texture;
namespace vision {
class CameraSource;
class Recogniser;
class RecognitionWorker;
struct Frame;
struct Recognition;
}  // namespace vision
}  // namespace engine

namespace Kovra {

class ARCamera : public engine::Behaviour {
public:
    engine::Ref<engine::Transform> noCameraPanel;
    engine::Ref<engine::Text> status;
    std::string textSearching = "Visez l'image avec la caméra";
    std::string textFound = "Image reconnue";
    std::string textNoCamera = "Pas de caméra : la reconnaissance d'images n'est pas disponible";
    std::string textsPath;

    // Read only: whether a camera gives pictures, and how many were shown.
    bool cameraLive = false;
    std::int32_t framesShown = 0;

    ARCamera();
    ~ARCamera() override;

    void onFirstFrame() override;
    void onFrame() override;
    void onDestroy() override;
    static void bind();

private:
    void loadTargets();
    void show(const engine::vision::Frame& frame);
    void apply(const engine::vision::Recognition& result);
    void noCamera(const std::string& why);
    // The status named `name` in `textsPath` for the current tags, else `fallback`.
    void setStatus(const std::string& name, const std::string& fallback);

    std::unique_ptr<engine::vision::CameraSource> camera_;
    std::shared_ptr<engine::vision::Recogniser> recogniser_;
    std::unique_ptr<engine::vision::RecognitionWorker> worker_;
    std::vector<int> targetOf_;  // recogniser index -> index in ARTarget::all() order
    std::vector<engine::Ref<class ARTarget>> targets_;
    std::shared_ptr<engine::Texture> texture_;
    std::shared_ptr<engine::Sprite> sprite_;
    bool anySeen_ = false;
    XElement texts_;  // the root of textsPath, once read
    bool textsRead_ = false;
    float pictureAlpha_ = -1;  // the picture's alpha while none is shown yet
};

}  // namespace Kovra
