// The explicit list of the core's component types: static self-registration
// would be dropped by the linker from a static library.

#include "core/register_core_types.h"

#include "core/add_tags.h"
#include "core/animator_with_trigger.h"
#include "core/change_ui_look.h"
#include "core/custom_scene_manager.h"
#include "core/data360_manager.h"
#include "core/looping_video_player.h"
#include "core/one_shot_checks.h"
#include "core/scene_flow.h"
#include "core/scene_tag.h"
#include "core/show_hide.h"
#include "core/tag_event.h"
#include "core/tag_manager.h"
#include "core/tag_object.h"
#include "core/ui_switches.h"
#include "core/xml_object.h"
#include "core/xml_refresher.h"
#include "platform/assets/sprite.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "platform/ui/animator.h"
#include "platform/ui/register_ui_types.h"

using engine::Registry;

void registerCoreTypes() {
    engine::registerEngineTypes();
    engine::registerUiTypes();
    if (Registry::find("TagManager")) return;

    using namespace Kovra;

    // Tag store and tag-reactive components.
    Registry::add<TagManager>("TagManager", "Behaviour");
    Registry::add<TAGObject>("TAGObject", "Behaviour").op("Refresh", &TAGObject::Refresh);
    Registry::add<DynamicTAGObject>("DynamicTAGObject", "TAGObject")
        .field("tags", &DynamicTAGObject::tags)
        .op("on", &DynamicTAGObject::on)
        .op("off", &DynamicTAGObject::off);
    Registry::add<TagEvent>("TagEvent", "DynamicTAGObject")
        .field("duration", &TagEvent::duration)
        .field("OnTagAdded", &TagEvent::OnTagAdded)
        .field("OnTagRemoved", &TagEvent::OnTagRemoved);
    Registry::add<SceneTag>("SceneTag", "DynamicTAGObject");
    Registry::add<ChangeUIColor>("ChangeUIColor", "TAGObject")
        .field("key", &ChangeUIColor::key)
        .field("ludiqueColor", &ChangeUIColor::ludiqueColor)
        .field("guideColor", &ChangeUIColor::guideColor);
    Registry::add<ChangeUISprite>("ChangeUISprite", "TAGObject")
        .field("key", &ChangeUISprite::key)
        .field("ludiqueSprite", &ChangeUISprite::ludiqueSprite)
        .field("guideSprite", &ChangeUISprite::guideSprite)
        .field("visitedSprite", &ChangeUISprite::visitedSprite);
    Registry::add<AddTags>("AddTags", "Behaviour")
        .op("Add", &AddTags::Add)
        .op("AddKeysValues", &AddTags::AddKeysValues)
        .op("removeKey", &AddTags::removeKey)
        .op("removeTagWithKey", &AddTags::removeTagWithKey)
        .op("removeTag", &AddTags::removeTag)
        .op("incrementKeyValue", &AddTags::incrementKeyValue)
        .op("decrementKeyValue", &AddTags::decrementKeyValue);
    Registry::add<RemoveTags>("RemoveTags", "Behaviour").op("Remove", &RemoveTags::Remove);
    Registry::add<XMLRefresher>("XMLRefresher", "Behaviour")
        .field("xmlToRefresh", &XMLRefresher::xmlToRefresh)
        .op("Refresh", &XMLRefresher::Refresh);
    // The panorama components ("Pano", "PictoManager") are XML-bound objects;
    // the hub creates them by name (Data360Manager::addXmlObject).
    Registry::add<XMLObject>("XMLObject", "TAGObject");

    // One-shot checks and the animation request.
    Registry::add<DesactivateIFtag>("DesactivateIFtag", "Behaviour")
        .field("tagToCheck", &DesactivateIFtag::tagToCheck)
        .op("AddTag", &DesactivateIFtag::AddTag);
    Registry::add<DesactivateIfNotTag>("DesactivateIfNotTag", "Behaviour")
        .field("tagToCheck", &DesactivateIfNotTag::tagToCheck);
    Registry::add<ActivateOnPoi>("ActivateOnPoi", "Behaviour");
    Registry::add<AnimatorWithTrigger>("AnimatorWithTrigger")
        .field("animator", &AnimatorWithTrigger::animator)
        .field("trigger", &AnimatorWithTrigger::trigger)
        .field("trigger2", &AnimatorWithTrigger::trigger2)
        .field("boolean", &AnimatorWithTrigger::boolean)
        .field("value", &AnimatorWithTrigger::value);

    // Shared globals and scene flow.
    Registry::add<Data360Manager>("Data360Manager", "Behaviour")
        .field("loadingPanel", &Data360Manager::loadingPanel)
        .field("epoque1", &Data360Manager::epoque1)
        .field("epoque2", &Data360Manager::epoque2)
        .field("epoque3", &Data360Manager::epoque3)
        .field("epoqueCount", &Data360Manager::epoqueCount)
        .op("LoadPictosFromXML", static_cast<void (Data360Manager::*)(std::int32_t)>(&Data360Manager::LoadPictosFromXML));
    Registry::add<CustomSceneManager>("CustomSceneManager", "Behaviour")
        .op("loadScene", &CustomSceneManager::loadScene);
    Registry::add<dontDestroyOnLoad>("dontDestroyOnLoad", "Behaviour");
    Registry::add<Event_Manager>("Event_Manager", "Behaviour")
        .op("OnTapActions", &Event_Manager::raiseTap)
        .op("OnChangeAreaActions", &Event_Manager::raiseChangeArea);
    Registry::add<SceneLoader>("SceneLoader", "Behaviour");
    Registry::add<GearBuildSettings>("GearBuildSettings", "Behaviour");
    Registry::add<LoopingVideoPlayer>("LoopingVideoPlayer", "Behaviour")
        .field("clip", &LoopingVideoPlayer::clip)
        .field("frame", &LoopingVideoPlayer::frame)
        .field("playOnAwake", &LoopingVideoPlayer::playOnAwake)
        .field("isLooping", &LoopingVideoPlayer::isLooping)
        .op("Play", &LoopingVideoPlayer::Play)
        .op("Pause", &LoopingVideoPlayer::Pause)
        .op("Stop", &LoopingVideoPlayer::Stop);
    Registry::add<frameonstart>("frameonstart", "Behaviour");
    Registry::add<myOnApplicationQuit>("myOnApplicationQuit", "Behaviour");

    // UI fades and visibility switches.
    Registry::add<showHide>("showHide", "TAGObject")
        .field("tags", &showHide::tags)
        .field("duration", &showHide::duration)
        .field("disableRaycast", &showHide::disableRaycast)
        .field("invert", &showHide::invert)
        .op("on", &showHide::on)
        .op("off", &showHide::off);
    Registry::add<DisableUI>("DisableUI", "Behaviour")
        .field("timeToWaitBeforeDisable", &DisableUI::timeToWaitBeforeDisable);
    Registry::add<HideLoader>("HideLoader", "Behaviour")
        .field("xRangeToHide", &HideLoader::xRangeToHide)
        .field("yRangeTohide", &HideLoader::yRangeTohide)
        .op("Hide", &HideLoader::Hide)
        .op("Show", &HideLoader::Show);
    Registry::add<ActiveDesactive>("ActiveDesactive", "Behaviour")
        .field("texts", &ActiveDesactive::texts)
        .op("changeVisibility", &ActiveDesactive::changeVisibility);
}
