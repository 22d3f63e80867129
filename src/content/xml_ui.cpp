#include "content/xml_ui.h"

#include "content/active_tags.h"
#include "platform/engine/log.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/text.h"

namespace Kovra {
namespace {

void collectActive(engine::SceneObject& object, std::vector<engine::Ref<engine::Transform>>& out) {
    for (const auto& child : object.children()) {
        if (!child->activeSelf()) continue;  // an inactive object hides its subtree too
        out.emplace_back(&child->transform());
        collectActive(*child, out);
    }
}

int countNameless(const XElement& element) {
    int n = 0;
    for (const XElement& e : element.elements()) {
        if (e.name() == "TextUI") n += e.hasAttribute("name") ? 0 : 1;
        else n += countNameless(e);
    }
    return n;
}

}  // namespace

void XMLUI::onCreate() {
    childs.clear();
    childs.emplace_back(&transform());
    collectActive(object(), childs);
}

void XMLUI::onFirstFrame() {
    xml = XElement::root(XMLfunctions::getXDocumentAtPath(xmlPath));
    // Said once when the file is read rather than on every language change.
    if (const int nameless = xml ? countNameless(xml) : 0)
        engine::log::warning(std::to_string(nameless) + " TextUI element(s) without name in " + xmlPath +
                             " skipped");
    Register();
    on();
}

void XMLUI::on() {
    if (!xml) {
        engine::log::warning("impossible de recuperer le fichier xml " + xmlPath);
        return;
    }
    for (const XElement& element : XMLfunctions::GetChildsElements(xml, "TextUI", activeTags())) {
        const auto name = element.attribute("name");
        if (!name) continue;
        for (const auto& ref : childs) {
            engine::Transform* t = ref.get();
            if (t && t->object().name == *name) setUIElement(t, element);
        }
    }
}

void XMLUI::setUIElement(engine::Transform* t, const XElement& e) {
    if (!t) return;
    const std::string text = e.value();
    if (auto* rich = t->object().getComponent<engine::RichText>()) rich->text = text;
    if (auto* plain = t->object().getComponent<engine::Text>()) plain->text = text;
}

}  // namespace Kovra
