#include "platform/ui/register_ui_types.h"

#include "platform/engine/registry.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"
#include "platform/ui/outline.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

namespace engine {

// One line per type, bases before the types built on them; each type binds its
// own fields and operations beside its class.
void registerUiTypes() {
    if (Registry::find("Canvas")) return;
    registerEngineTypes();
    Canvas::bind();
    GraphicRaycaster::bind();
    CanvasGroup::bind();
    Graphic::bind();
    Image::bind();
    Text::bind();
    RichText::bind();
    Mask::bind();
    RectMask2D::bind();
    Outline::bind();
    Selectable::bind();
    Button::bind();
    Toggle::bind();
    Slider::bind();
    ScrollRect::bind();
    LayoutElement::bind();
    LayoutGroup::bind();
    HorizontalLayoutGroup::bind();
    VerticalLayoutGroup::bind();
    ContentSizeFitter::bind();
    AspectRatioFitter::bind();
    EventSystem::bind();
    Animator::bind();
}

}  // namespace engine
