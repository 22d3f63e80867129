// The explicit list of the core's component types, one line each (each binds
// its fields and operations beside its class): static self-registration would
// be dropped by the linker from a static library.

#include "core/register_core_types.h"

#include "core/add_tags.h"
#include "core/animator_with_trigger.h"
#include "core/change_ui_look.h"
#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/hide_while_panel_shown.h"
#include "core/legacy_player.h"
#include "core/one_shot_checks.h"
#include "core/scene_flow.h"
#include "core/scene_tag.h"
#include "core/show_hide.h"
#include "core/tag_event.h"
#include "core/tag_manager.h"
#include "core/ui_hub.h"
#include "core/ui_switches.h"
#include "core/xml_object.h"
#include "core/xml_refresher.h"
#include "platform/engine/registry.h"
#include "platform/ui/register_ui_types.h"
#include "platform/video/register_video_types.h"

using engine::Registry;

void registerCoreTypes() {
    engine::registerEngineTypes();
    engine::registerUiTypes();
    // The engine's video player: the looping clip of the start-up screens.
    engine::registerVideoTypes();
    if (Registry::find("TagManager")) return;

    using namespace Kovra;

    // Tag store and tag-reactive components.
    TagManager::bind();
    TAGObject::bind();
    DynamicTAGObject::bind();
    TagEvent::bind();
    SceneTag::bind();
    ChangeUIColor::bind();
    ChangeUISprite::bind();
    AddTags::bind();
    RemoveTags::bind();
    XMLRefresher::bind();
    // The panorama components ("Pano", "PictoManager") are XML-bound objects;
    // the hub creates them by name (Data360Manager::addXmlObject).
    XMLObject::bind();

    // One-shot checks and the animation request.
    DesactivateIFtag::bind();
    DesactivateIfNotTag::bind();
    ActivateOnPoi::bind();
    AnimatorWithTrigger::bind();

    // Shared globals and scene flow.
    Data360Manager::bind();
    LegacyPlayer::bind();
    UiHub::bind();
    CustomSceneManager::bind();
    dontDestroyOnLoad::bind();
    Event_Manager::bind();
    SceneLoader::bind();
    GearBuildSettings::bind();
    frameonstart::bind();
    myOnApplicationQuit::bind();

    // UI fades and visibility switches.
    showHide::bind();
    DisableUI::bind();
    HideLoader::bind();
    ActiveDesactive::bind();
    HideWhilePanelShown::bind();
}
