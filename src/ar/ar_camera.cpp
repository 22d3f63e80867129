/*
 * Runs the camera preview of the AR scene and passes recognition results to its targets. The first
 * frame loads the target pictures, starts the worker and opens the camera. Each later frame takes
 * a finished result, checks that the camera is still there, then shows a new picture and submits
 * it. Results therefore arrive some time after their picture, and are placed by the picture size
 * they carry. The order of targets_ ties the recogniser's target numbers to the scene's objects,
 * so it must not change once the worker runs.
 */
#include "ar/ar_camera.h"

#include "ar/ar_target.h"
#include "content/active_tags.h"
#include "content/xml_functions.h"
#include "core/content_files.h"
#include "platform/assets/sprite.h"
#include "platform/assets/texture.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/vision/camera.h"
#include "platform/vision/recognition_worker.h"
#include "platform/vision/recogniser.h"

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>

namespace Kovra {

namespace {

// A target picture of the content folder, or nothing with one line naming it.
std::optional<std::vector<std::uint8_t>> readTargetImage(const std::string& path) {
    if (path.empty()) {
        engine::log::error("ar: an ARTarget names no image: it is left out");
        return std::nullopt;
    }
    const std::optional<std::string> file = resolveContentPath(path);
    if (!file) return std::nullopt;  // the path check said why
    std::ifstream in(*file, std::ios::binary);
    if (!in) {
        engine::log::error("ar: the AR target image " + path + " is missing: it is left out");
        return std::nullopt;
    }
    // The extra parentheses keep this from being parsed as a function declaration. An empty file
    // gives an empty vector, not nullopt, so it is left to the recogniser to judge.
    std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return bytes;
}

}  // namespace

// Defined here, not in the header, because the unique_ptr members point to types the header only
// declares, and destroying them needs the full types.
ARCamera::ARCamera() = default;
ARCamera::~ARCamera() = default;

void ARCamera::onFirstFrame() {
    if (engine::Transform* panel = noCameraPanel.get()) panel->object().setActive(false);
    // No plain rectangle where the picture will be, until there is one.
    if (auto* image = object().getComponent<engine::Image>(); image && !image->sprite) {
        // The alpha is kept so that show() can put it back with the first picture; a negative
        // value means there is nothing to restore.
        pictureAlpha_ = image->color.a;
        image->color.a = 0;
    }
    // Done before the camera opens, so whenever camera_ is set, worker_ is set too; onFrame()
    // relies on this.
    loadTargets();
    camera_ = engine::vision::Vision::openCamera();
    if (!camera_) {
        const std::string& file = engine::vision::Vision::cameraFile();
        noCamera(file.empty() ? std::string("no camera and no camera file")
                              : "the camera file " + file + " cannot be read");
        return;
    }
    cameraLive = true;
    engine::log::info("ar: the AR scene reads the camera " + camera_->name());
    setStatus("StatusSearching", textSearching);
}

// apply() uses the recogniser's target number as an index into targets_, so a target is appended
// only after the recogniser has accepted it. With three targets and the second refused, the first
// and third sit at 0 and 1.
void ARCamera::loadTargets() {
    recogniser_ = std::make_shared<engine::vision::Recogniser>();
    for (ARTarget* target : ARTarget::all()) {
        if (target->object().destroyed()) continue;
        const auto bytes = readTargetImage(target->image);
        if (!bytes) continue;
        std::string why;
        if (!recogniser_->addTarget(target->image, *bytes, why)) {
            engine::log::error("ar: the AR target image " + target->image + " cannot be recognised: " + why +
                               "; it is left out");
            continue;
        }
        targets_.emplace_back(target);
    }
    if (targets_.empty()) engine::log::warning("ar: the AR scene has no target picture to recognise");
    // Started last, when all targets have been added, so the recogniser is not being filled while
    // the worker thread uses it.
    worker_ = std::make_unique<engine::vision::RecognitionWorker>(recogniser_);
}

void ARCamera::onFrame() {
    if (!camera_) return;
    if (auto result = worker_->take()) apply(*result);
    if (camera_->status() == engine::vision::CameraStatus::Lost) {
        engine::log::error("ar: the camera " + camera_->name() + " stopped giving pictures");
        // With camera_ empty, onFrame() returns at its first line from now on, so the loss is
        // logged and handled once. The targets are hidden at once, because no further results will
        // come to count them out.
        camera_.reset();
        cameraLive = false;
        for (auto& t : targets_)
            if (ARTarget* target = t.get()) target->lose();
        noCamera("the camera went away");
        return;
    }
    if (auto frame = camera_->newFrame()) {
        show(*frame);
        // The frame is moved away here, so it has to be shown first.
        if (!targets_.empty()) worker_->submit(std::move(*frame));
    }
}

void ARCamera::onDestroy() {
    worker_.reset();  // joins the worker before the recogniser goes
    camera_.reset();
}

// The picture in the preview: texture rows go bottom first.
void ARCamera::show(const engine::vision::Frame& frame) {
    if (frame.empty()) return;
    const std::size_t row = std::size_t(frame.width) * 4;
    std::vector<std::uint8_t> pixels(frame.rgba.size());
    // With 480 rows, frame row 0 is copied to texture row 479 and row 479 to row 0; each row holds
    // four bytes per pixel.
    for (int y = 0; y < frame.height; ++y)
        std::memcpy(pixels.data() + std::size_t(frame.height - 1 - y) * row,
                    frame.rgba.data() + std::size_t(y) * row, row);
    // Texture and sprite are rebuilt only when the picture size changes; otherwise the pixels are
    // replaced and the Image keeps its sprite.
    if (!texture_ || texture_->width() != frame.width || texture_->height() != frame.height) {
        texture_ =
            std::make_shared<engine::Texture>("ar camera", frame.width, frame.height, std::move(pixels));
        sprite_ = engine::Sprite::fromTexture(texture_);
        if (auto* image = object().getComponent<engine::Image>()) {
            image->sprite = engine::AssetRef<engine::Sprite>(sprite_);
            // Restored once, then marked as done, so a later size change does not overwrite an
            // alpha set in the meantime.
            if (pictureAlpha_ >= 0) image->color.a = pictureAlpha_;
            pictureAlpha_ = -1;
        }
    } else {
        texture_->setPixels(std::move(pixels));
    }
    ++framesShown;
}

// Frame pixels (top-left origin) to the preview's local coordinates, through
// the rectangle the picture covers.
void ARCamera::apply(const engine::vision::Recognition& result) {
    auto* image = object().getComponent<engine::Image>();
    if (!image || result.width <= 0 || result.height <= 0) return;
    const engine::Rect r = image->drawRect();
    std::vector<bool> seen(targets_.size(), false);
    for (const engine::vision::Detection& d : result.found) {
        // Numbers outside targets_ are ignored, and if a target is reported twice in one result
        // the first detection counts.
        if (d.target < 0 || std::size_t(d.target) >= targets_.size() || seen[std::size_t(d.target)]) continue;
        seen[std::size_t(d.target)] = true;
        std::array<engine::Vec2, 4> local{};
        // Scales by the result's own size and turns y upwards. For a 640x480 frame and a rectangle
        // at (-400, -300) of 800x600, the corner (160, 120) becomes (-200, 150).
        for (std::size_t i = 0; i < 4; ++i)
            local[i] = {r.x + d.corners[i].x / float(result.width) * r.width,
                        r.y + r.height - d.corners[i].y / float(result.height) * r.height};
        // The reference is empty if the target is gone; its slot stays, so the other numbers
        // remain valid.
        if (ARTarget* target = targets_[std::size_t(d.target)].get()) target->seen(local);
    }
    bool any = false;
    for (std::size_t i = 0; i < targets_.size(); ++i) {
        ARTarget* target = targets_[i].get();
        if (!target) continue;
        // A miss does not have to clear found at once, as the target allows several, so the status
        // below follows found and not this single result.
        if (!seen[i]) target->missed();
        any = any || target->found;
    }
    // The text is written only when the state changes. anySeen_ starts false, which matches the
    // searching status set on the first frame.
    if (any != anySeen_) {
        if (any)
            setStatus("StatusFound", textFound);
        else
            setStatus("StatusSearching", textSearching);
    }
    anySeen_ = any;
}

void ARCamera::noCamera(const std::string& why) {
    engine::log::warning("ar: " + why + ": the AR scene shows its no-camera panel");
    if (engine::Transform* panel = noCameraPanel.get()) panel->object().setActive(true);
    setStatus("StatusNoCamera", textNoCamera);
}

// The tags are evaluated on each call, so a change of language shows with the next status, not
// before. Without a matching entry the fallback is written instead.
void ARCamera::setStatus(const std::string& name, const std::string& fallback) {
    engine::Text* t = status.get();
    if (!t) return;
    // The file is read once, when the first status shows (the reader names a
    // file that cannot be read, once).
    if (!texts_ && !textsPath.empty() && !textsRead_) {
        textsRead_ = true;
        texts_ = XElement::root(XMLfunctions::getXDocumentAtPath(textsPath));
    }
    XElement chosen;
    if (texts_)
        for (const XElement& e : XMLfunctions::GetChildsElements(texts_, "TextUI", activeTags()))
            if (e.attribute("name") == name) chosen = e;  // the last one wins, as for XMLUI
    if (chosen)
        t->setText(chosen.value(), chosen.origin());
    else
        t->text = fallback;
}

void ARCamera::bind() {
    engine::Registry::add<ARCamera>("ARCamera", "Behaviour")
        .field("noCameraPanel", &ARCamera::noCameraPanel)
        .field("status", &ARCamera::status)
        .field("textSearching", &ARCamera::textSearching)
        .field("textFound", &ARCamera::textFound)
        .field("textNoCamera", &ARCamera::textNoCamera)
        .field("textsPath", &ARCamera::textsPath);
}

}  // namespace Kovra
