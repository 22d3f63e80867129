#pragma once
// The drag-and-drop game: the visitor drags pieces (items) onto their places
// (drop zones) on a panel. An item let go over its own zone is placed: it
// vanishes and the objects that show it in place appear. Items may carry a
// positive layer number; layers are played in ascending order (walls before
// roof), items of layer -1 at any time. When every item is placed the panel
// fires "ShowSuccess" once the feedback panel has gone and adds, for each n of
// poiToUnlock, the tag "poi<n>unlocked".
//
//   <object name="Game2" id="game2">
//     <DragAndDropGameManager id="2" gamePath="jeux/maison.xml">
//       <poiToUnlock><item>5</item><item>6</item></poiToUnlock></DragAndDropGameManager>
//     <object name="Walls"><Image/><DragAndDropGameItem layer="1" validDropZone="1"
//         sucessMessage="murs" failedMessage="rate"><partToActive><item>#wallsDone</item></partToActive>
//       </DragAndDropGameItem></object>
//     <object name="WallsZone"><Image/><DropZone dropZoneId="1"/></object>
//   </object>
//
// Set-up faults (an item whose layer can never open, a zone no item belongs
// to, an item whose zone is missing) are one line each when the game starts;
// the rest of the game plays.

#include "platform/engine/component.h"
#include "platform/engine/math.h"
#include "platform/engine/ref.h"
#include "platform/engine/sequence.h"
#include "platform/ui/pointer_events.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class DragAndDropGameItem;

class DropZone : public engine::Behaviour {
public:
    std::int32_t dropZoneId = 0;
    // Kept from the scene; no rule of the game reads them.
    bool isInOrder = false;
    std::int32_t order = 1;

    static void bind();
};

class DragAndDropGameManager : public engine::Behaviour {
public:
    struct Layer {
        std::int32_t id = -1;
        std::vector<engine::Ref<DragAndDropGameItem>> layerItems;
        bool isCompleted() const;
    };

    std::int32_t id = 0;
    std::vector<std::int32_t> poiToUnlock;
    // Optional content path of a game document made current at start.
    std::string gamePath;
    std::vector<Layer> gameLayers;

    void onFirstFrame() override;
    void init();
    void AddItem(DragAndDropGameItem* d);
    // The smallest incomplete positive layer; none once every positive layer
    // is complete (layer -1 never becomes current).
    std::optional<std::int32_t> currentLayer() const;
    bool isGameDone() const;
    void showSuccessFeedback();
    engine::Sequence waitSuccessPanelOffAndShowSuccess();

    static void bind();

private:
    void reportSetUpFaults();
    bool initialised_ = false;
};

class DragAndDropGameItem : public engine::Behaviour,
                            public engine::PressHandler,
                            public engine::ReleaseHandler {
public:
    std::string sucessMessage;
    std::string failedMessage;
    bool isPlaced = false;
    std::int32_t layer = -1;
    std::int32_t validDropZone = 0;
    std::vector<engine::Ref<engine::SceneObject>> partToActive;
    std::vector<engine::Ref<engine::SceneObject>> partToHide;

    void onFirstFrame() override;
    void onFrame() override;
    void onPress(engine::PointerEvent& e) override;
    void onRelease(engine::PointerEvent& e) override;

    // The drop at `screenPoint`, as a release there does it.
    void dropAt(engine::Vec2 screenPoint);
    void SuccessFeedBack();

    bool dragging() const { return onsprite_; }
    engine::Vec2 initialPosition() const { return initalPos_; }
    DragAndDropGameManager* manager() const { return manager_.get(); }

    static void bind();

private:
    void setUp();
    void backToStart();
    bool onsprite_ = false;
    bool setUp_ = false;
    engine::Vec2 initalPos_{};
    engine::Ref<DragAndDropGameManager> manager_;
};
