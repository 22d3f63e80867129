#include "platform/ui/register_ui_types.h"

#include "platform/assets/material.h"
#include "platform/assets/sprite.h"
#include "platform/engine/camera.h"
#include "platform/engine/registry.h"
#include "platform/engine/transform.h"
#include "platform/ui/animator.h"
#include "platform/ui/canvas.h"
#include "platform/ui/canvas_group.h"
#include "platform/ui/event_system.h"
#include "platform/ui/graphic.h"
#include "platform/ui/image.h"
#include "platform/ui/layout.h"
#include "platform/ui/mask.h"
#include "platform/ui/scroll_rect.h"
#include "platform/ui/selectable.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"

#include <string>
#include <utility>
#include <vector>

namespace engine {

namespace {
const std::vector<std::pair<std::string, TextAlignment>> kAlignments = {
    {"TopLeft", TextAlignment::TopLeft},       {"Top", TextAlignment::Top},
    {"TopRight", TextAlignment::TopRight},     {"Left", TextAlignment::Left},
    {"Center", TextAlignment::Center},         {"Right", TextAlignment::Right},
    {"BottomLeft", TextAlignment::BottomLeft}, {"Bottom", TextAlignment::Bottom},
    {"BottomRight", TextAlignment::BottomRight}, {"Justified", TextAlignment::Justified},
};
const std::vector<std::pair<std::string, ChildAlignment>> kChildAlignments = {
    {"UpperLeft", ChildAlignment::UpperLeft},   {"UpperCenter", ChildAlignment::UpperCenter},
    {"UpperRight", ChildAlignment::UpperRight}, {"MiddleLeft", ChildAlignment::MiddleLeft},
    {"MiddleCenter", ChildAlignment::MiddleCenter}, {"MiddleRight", ChildAlignment::MiddleRight},
    {"LowerLeft", ChildAlignment::LowerLeft},   {"LowerCenter", ChildAlignment::LowerCenter},
    {"LowerRight", ChildAlignment::LowerRight},
};
}  // namespace

void registerUiTypes() {
    if (Registry::find("Canvas")) return;
    registerEngineTypes();

    Registry::add<Canvas>("Canvas", "Behaviour")
        .field("renderMode", &Canvas::renderMode,
               {{"overlay", RenderMode::Overlay}, {"camera", RenderMode::Camera}, {"world", RenderMode::World}})
        .field("scaleMode", &Canvas::scaleMode,
               {{"constantPixelSize", ScaleMode::ConstantPixelSize},
                {"scaleWithScreenSize", ScaleMode::ScaleWithScreenSize}})
        .field("referenceResolution", &Canvas::referenceResolution)
        .field("matchWidthOrHeight", &Canvas::matchWidthOrHeight)
        .field("scaleFactor", &Canvas::constantScaleFactor)
        .field("sortOrder", &Canvas::sortOrder)
        .field("overrideSorting", &Canvas::overrideSorting)
        .field("worldCamera", &Canvas::worldCamera)
        .field("planeDistance", &Canvas::planeDistance);
    Registry::add<GraphicRaycaster>("GraphicRaycaster", "Behaviour")
        .field("ignoreReversedGraphics", &GraphicRaycaster::ignoreReversedGraphics);
    Registry::add<CanvasGroup>("CanvasGroup", "Behaviour")
        .property("alpha", &CanvasGroup::setAlpha)
        .field("interactable", &CanvasGroup::interactable)
        .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
        .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);

    Registry::add<Graphic>("Graphic", "Behaviour")
        .field("color", &Graphic::color)
        .field("raycastTarget", &Graphic::raycastTarget)
        .field("material", &Graphic::material);
    Registry::add<Image>("Image", "Graphic")
        .field("sprite", &Image::sprite)
        .field("type", &Image::type,
               {{"simple", ImageType::Simple}, {"sliced", ImageType::Sliced}, {"tiled", ImageType::Tiled},
                {"filled", ImageType::Filled}})
        .field("preserveAspect", &Image::preserveAspect)
        .field("fillMethod", &Image::fillMethod,
               {{"horizontal", FillMethod::Horizontal}, {"vertical", FillMethod::Vertical},
                {"radial90", FillMethod::Radial90}, {"radial180", FillMethod::Radial180},
                {"radial360", FillMethod::Radial360}})
        .property("fillAmount", &Image::setFillAmount)
        .field("fillOrigin", &Image::fillOrigin)
        .field("fillClockwise", &Image::fillClockwise)
        .op("setNativeSize", &Image::setNativeSize);
    Registry::add<Text>("Text", "Graphic")
        .field("text", &Text::text)
        .field("font", &Text::font)
        .field("fontSize", &Text::fontSize)
        .field("alignment", &Text::alignment, kAlignments)
        .field("wrap", &Text::wrap)
        .field("supportRichText", &Text::supportRichText)
        .field("lineSpacing", &Text::lineSpacing);
    Registry::add<RichText>("RichText", "Graphic")
        .field("text", &RichText::text)
        .field("font", &RichText::font)
        .field("fontSize", &RichText::fontSize)
        .field("alignment", &RichText::alignment, kAlignments)
        .field("enableWordWrapping", &RichText::enableWordWrapping)
        .field("richText", &RichText::richText)
        .field("fontSharedMaterial", &RichText::fontSharedMaterial)
        .field("fontSharedMaterials", &RichText::fontSharedMaterials);
    Registry::add<Mask>("Mask", "Behaviour").field("showMaskGraphic", &Mask::showMaskGraphic);
    Registry::add<RectMask2D>("RectMask2D", "Behaviour")
        .field("paddingLeft", &RectMask2D::paddingLeft)
        .field("paddingBottom", &RectMask2D::paddingBottom)
        .field("paddingRight", &RectMask2D::paddingRight)
        .field("paddingTop", &RectMask2D::paddingTop);

    Registry::add<Selectable>("Selectable", "Behaviour")
        .field("interactable", &Selectable::interactable)
        .field("targetGraphic", &Selectable::targetGraphic);
    Registry::add<Button>("Button", "Selectable").field("onClick", &Button::onClick).op("press", &Button::press);
    Registry::add<Toggle>("Toggle", "Selectable")
        .field("isOn", &Toggle::isOn_)
        .field("graphic", &Toggle::graphic)
        .field("onValueChanged", &Toggle::onValueChanged)
        .op("setIsOn", &Toggle::setIsOn);
    Registry::add<Slider>("Slider", "Selectable")
        .field("minValue", &Slider::minValue)
        .field("maxValue", &Slider::maxValue)
        .field("wholeNumbers", &Slider::wholeNumbers)
        .field("value", &Slider::value_)
        .field("direction", &Slider::direction,
               {{"leftToRight", SliderDirection::LeftToRight}, {"rightToLeft", SliderDirection::RightToLeft},
                {"bottomToTop", SliderDirection::BottomToTop}, {"topToBottom", SliderDirection::TopToBottom}})
        .field("fillRect", &Slider::fillRect)
        .field("handleRect", &Slider::handleRect)
        .field("onValueChanged", &Slider::onValueChanged)
        .field("onDragStarted", &Slider::onDragStarted)
        .field("onDragEnded", &Slider::onDragEnded)
        .op("setValue", &Slider::setValue);
    Registry::add<ScrollRect>("ScrollRect", "Behaviour")
        .field("content", &ScrollRect::content)
        .field("viewport", &ScrollRect::viewport)
        .field("horizontal", &ScrollRect::horizontal)
        .field("vertical", &ScrollRect::vertical)
        .field("movementType", &ScrollRect::movementType,
               {{"unrestricted", MovementType::Unrestricted}, {"elastic", MovementType::Elastic},
                {"clamped", MovementType::Clamped}})
        .field("elasticity", &ScrollRect::elasticity)
        .field("inertia", &ScrollRect::inertia)
        .field("decelerationRate", &ScrollRect::decelerationRate)
        .field("scrollSensitivity", &ScrollRect::scrollSensitivity)
        .field("onHorizontalChanged", &ScrollRect::onHorizontalChanged)
        .field("onVerticalChanged", &ScrollRect::onVerticalChanged)
        .op("stopMovement", &ScrollRect::stopMovement)
        .op("setHorizontalNormalizedPosition", &ScrollRect::setHorizontalNormalizedPosition)
        .op("setVerticalNormalizedPosition", &ScrollRect::setVerticalNormalizedPosition);

    Registry::add<LayoutElement>("LayoutElement", "Behaviour")
        .field("ignoreLayout", &LayoutElement::ignoreLayout)
        .field("minWidth", &LayoutElement::minWidth)
        .field("minHeight", &LayoutElement::minHeight)
        .field("preferredWidth", &LayoutElement::preferredWidth)
        .field("preferredHeight", &LayoutElement::preferredHeight)
        .field("flexibleWidth", &LayoutElement::flexibleWidth)
        .field("flexibleHeight", &LayoutElement::flexibleHeight);
    // Abstract: the two concrete groups share its fields.
    Registry::add<LayoutGroup>("LayoutGroup", "Behaviour")
        .property("padding", &LayoutGroup::setPadding)
        .field("paddingLeft", &LayoutGroup::paddingLeft)
        .field("paddingRight", &LayoutGroup::paddingRight)
        .field("paddingTop", &LayoutGroup::paddingTop)
        .field("paddingBottom", &LayoutGroup::paddingBottom)
        .field("spacing", &LayoutGroup::spacing)
        .field("childAlignment", &LayoutGroup::childAlignment, kChildAlignments)
        .field("childControlWidth", &LayoutGroup::childControlWidth)
        .field("childControlHeight", &LayoutGroup::childControlHeight)
        .field("childForceExpandWidth", &LayoutGroup::childForceExpandWidth)
        .field("childForceExpandHeight", &LayoutGroup::childForceExpandHeight)
        .field("reverseArrangement", &LayoutGroup::reverseArrangement)
        .op("apply", &LayoutGroup::apply);
    Registry::add<HorizontalLayoutGroup>("HorizontalLayoutGroup", "LayoutGroup");
    Registry::add<VerticalLayoutGroup>("VerticalLayoutGroup", "LayoutGroup");
    const std::vector<std::pair<std::string, FitMode>> fitModes = {
        {"unconstrained", FitMode::Unconstrained}, {"minSize", FitMode::MinSize},
        {"preferredSize", FitMode::PreferredSize}};
    Registry::add<ContentSizeFitter>("ContentSizeFitter", "Behaviour")
        .field("horizontalFit", &ContentSizeFitter::horizontalFit, fitModes)
        .field("verticalFit", &ContentSizeFitter::verticalFit, fitModes);
    Registry::add<AspectRatioFitter>("AspectRatioFitter", "Behaviour")
        .field("aspectMode", &AspectRatioFitter::aspectMode,
               {{"none", AspectMode::None}, {"widthControlsHeight", AspectMode::WidthControlsHeight},
                {"heightControlsWidth", AspectMode::HeightControlsWidth}, {"fitInParent", AspectMode::FitInParent},
                {"envelopeParent", AspectMode::EnvelopeParent}})
        .field("aspectRatio", &AspectRatioFitter::aspectRatio)
        .op("apply", &AspectRatioFitter::apply);

    Registry::add<EventSystem>("EventSystem", "Behaviour")
        .field("dragThreshold", &EventSystem::dragThreshold)
        .field("multiTapTime", &EventSystem::multiTapTime);
    Registry::add<Animator>("Animator", "Behaviour")
        .property("controller", &Animator::setControllerPath)
        .field("speed", &Animator::speed)
        .op("setTrigger", &Animator::setTrigger)
        .op("SetTrigger", &Animator::setTrigger)
        .op("resetTrigger", &Animator::resetTrigger)
        .op("ResetTrigger", &Animator::resetTrigger)
        .op("play", &Animator::play)
        .op("Play", &Animator::play);
}

}  // namespace engine
