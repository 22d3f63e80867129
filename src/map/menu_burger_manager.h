#pragma once
// The POI menu (the burger menu): a button per POI of "plan.xml", "poi" and
// "poi_vuforia" alike, unlocked or not, in the order of their ids, each with
// the POI's name in capitals and an optional icon; then a fixed last entry
// that opens the 3D scale model of the priory church, named by the model's
// description ("nom" in POI1/Maquette.xml, in the visit's language). Built
// once, on its first frame; later tag changes show at the next load of the
// scene.

#include "platform/engine/asset.h"
#include "platform/engine/component.h"
#include "platform/engine/ref.h"

#include <memory>
#include <string>

namespace engine {
class AssetArchive;
class ObjectTemplate;
class SceneObject;
class Transform;
}  // namespace engine

namespace Kovra {

class MenuBurgerManager : public engine::Behaviour {
public:
    // One menu button: a horizontal layout with an icon image as its first
    // child and a text label as its second, and a POIButton.
    engine::AssetRef<engine::ObjectTemplate> menuBurgerButtonTemplate;
    // The list the buttons are made under.
    engine::Ref<engine::Transform> menuBurger;

    static constexpr const char* kModelEntryFR = "ÉGLISE PRIEURALE EN 3D";
    static constexpr const char* kModelEntryEN = "THE PRIORY CHURCH IN 3D";
    static constexpr const char* kModelXml = "POI1\\Maquette.xml";
    static constexpr int kModelPictoId = 123;

    void onFirstFrame() override;
    void build();

    // A POI name as the menu shows it: without the white space around it, in
    // capitals (accented Latin letters too).
    static std::string menuName(std::string_view name);

    static void bind();

private:
    engine::SceneObject* makeButton();
    std::shared_ptr<engine::AssetArchive> iconeAsset;
};

}  // namespace Kovra
