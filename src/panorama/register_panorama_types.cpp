/*
 * Registers the panorama component types, after those of the games, by calling the bind function
 * of each class. A type left out of this list is not registered by this function, so a new
 * component needs its include and its bind call here.
 */
#include "panorama/register_panorama_types.h"

#include "games/register_games_types.h"
#include "panorama/change_light.h"
#include "panorama/epoque_button_manager.h"
#include "panorama/epoque_id.h"
#include "panorama/input_manager.h"
#include "panorama/molette_manager.h"
#include "panorama/mouse_look.h"
#include "panorama/pano.h"
#include "panorama/picto.h"
#include "panorama/picto_3d_object.h"
#include "panorama/picto_audio.h"
#include "panorama/picto_games.h"
#include "panorama/picto_links.h"
#include "panorama/picto_manager.h"
#include "panorama/picto_manager_old.h"
#include "panorama/picto_media.h"
#include "panorama/picto_poi.h"
#include "panorama/picto_transition.h"
#include "panorama/pinch_zoom.h"
#include "panorama/sky_material.h"
#include "panorama/sprite_scaler.h"
#include "panorama/switch360.h"
#include "panorama/tutoriel.h"
#include "platform/engine/registry.h"

// One line per component type; each type binds its own fields and operations
// beside its class.
void registerPanoramaTypes() {
    // Stands ahead of the guard, so it runs on each call, including those that return at the next
    // line.
    registerGamesTypes();
    // One type stands for the whole list: once "Switch360" is registered, the binds below are
    // skipped. New bind calls belong after this line, or they would run again on a repeated call.
    if (engine::Registry::find("Switch360")) return;
    using namespace Kovra;

    // Panorama, period blend and ready-made skies.
    Pano::bind();
    Switch360::bind();
    SpriteScaler::bind();
    ChangeLight::bind();
    ChangeSkybox::bind();
    LoadCameraSkybox::bind();

    // Pictos.
    PictoManager::bind();
    Picto::bind();
    // The picto types register with "Picto" as their base name, and Picto::bind comes before them.
    PictoPOI::bind();
    PictoText::bind();
    PictoDiapo::bind();
    PictoSiege::bind();
    PictoSuperPastille::bind();
    PictoTag::bind();
    PictoImage::bind();
    PictoVuforia::bind();
    PictoJeux::bind();
    PictoJeux7erreurs::bind();
    PictoJeuxDragAndDrop::bind();
    PictoJeuxZoomImage::bind();
    PictoAudio::bind();
    Picto3DObject::bind();
    PictoCartel::bind();

    // Legacy picto player.
    PictoManagerOld::bind();

    // View control.
    Input_Manager::bind();
    MouseLook::bind();
    PinchZoom::bind();

    // Period dial.
    MoletteManager::bind();
    EpoqueButtonManager::bind();
    EpoqueId::bind();
    PictoTransition::bind();

    // First-use tutorial.
    Tutoriel::bind();
}
