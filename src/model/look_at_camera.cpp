/*
 * Orients a scene object against the main camera, with Data360Manager::gearBuild choosing between
 * two separate paths. With the flag set, onFirstFrame() does the aiming and onFrame() only spins
 * transition pictos. With it clear, onFirstFrame() returns at once and onFrame() follows the
 * camera.
 */
#include "model/look_at_camera.h"

#include "core/data360_manager.h"
#include "panorama/picto_manager_old.h"
#include "platform/engine/camera.h"
#include "platform/engine/math.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/time.h"
#include "platform/engine/transform.h"
#include "platform/engine/wake.h"

using engine::Quat;
using engine::Vec3;

void LookAtCamera::onFirstFrame() {
    if (!Data360Manager::gearBuild) return;
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    // The vector runs from camera to object, so the forward axis points away from the viewer. Its
    // length is tested because a camera standing exactly on the object gives no direction to look
    // along.
    const Vec3 away = transform().position() - cam->transform().position();
    if (away.length() > 0) transform().setRotation(Quat::lookRotation(away));
}

void LookAtCamera::onFrame() {
    if (Data360Manager::gearBuild) {
        const PictoManagerOld* player = object().getComponent<PictoManagerOld>();
        if (!player || player->PictoType != PictoManagerOld::Type::EPOQUE_TRANSITION) return;
        // Scaling by the frame time keeps the speed independent of the frame rate: a 0.02 s frame
        // turns the picto by -3 degrees.
        transform().rotate({0, 0, kSpinSpeed * engine::Time::deltaTime()});
        // The spin has no end of its own, so each step asks for the frame that continues it.
        engine::wake::requestFrame();
        return;
    }
    const engine::Camera* cam = engine::Camera::main();
    if (!cam) return;
    const engine::Transform& eye = cam->transform();
    engine::Transform& tr = transform();
    const Quat before = tr.rotation();
    // The aim is one camera-forward step from the object itself, not the camera's position, so an
    // object at the edge of the view is not tilted towards the eye.
    tr.lookAt(tr.position() + eye.forward(), eye.up());
    // Only a turn that changed something asks for a frame.
    if (!(before == tr.rotation())) engine::wake::requestFrame();
}

void LookAtCamera::bind() { engine::Registry::add<LookAtCamera>("LookAtCamera", "Behaviour"); }
