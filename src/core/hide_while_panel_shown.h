#pragma once
// Steps aside while a panel is open, so that nothing is drawn or tapped over a
// modal panel: its object (a side button, the dial, the score button) fades
// out and lets taps through while one of `panels` is shown (active, and not
// faded out by its canvas groups) or one of its tags is present as a tag
// value, and comes back once none is. It works through a canvas group of its
// own, added when it is created, so the object's other fades (showHide, the
// animator's tracks on the object's first group) keep theirs.
//
//   <object name="Film">
//     <HideWhilePanelShown tags="objetOpen">
//       <panels><item>#readingPanel</item><item>#quizPhoto</item></panels>
//     </HideWhilePanelShown>
//   </object>

#include "core/tag_object.h"
#include "platform/engine/ref.h"

#include <string>
#include <vector>

namespace engine {
class CanvasGroup;
class SceneObject;
}  // namespace engine

class HideWhilePanelShown : public Kovra::TAGObject {
public:
    static void bind();  // its scene fields and operations, in the registry

    std::vector<engine::Ref<engine::SceneObject>> panels;
    std::string tags;  // ";"-separated tag values

    void onCreate() override;
    void onFirstFrame() override;
    // After every frame's updates: a panel that an animator or a command
    // opened during the frame is seen before the frame is drawn.
    void onLateFrame() override;
    void Refresh() override;

    // Whether the object is stepping aside now.
    bool isHidden() const { return hidden_; }
    // True when some panel is shown or some tag is present.
    bool panelOpen() const;

private:
    void apply(bool hidden);
    engine::Ref<engine::CanvasGroup> group_;
    bool hidden_ = false;
};
