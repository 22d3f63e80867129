#include "content/xml_ui.h"

#include "content/active_tags.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"
#include "platform/engine/transform.h"
#include "platform/ui/text.h"

namespace Kovra {
namespace {

// This object's active descendants in hierarchy order (depth first), walked
// with a stack of its own: a scene's nesting never reaches the call stack.
void collectActive(engine::SceneObject& object, std::vector<engine::Ref<engine::Transform>>& out) {
    std::vector<engine::SceneObject*> pending;
    const auto pushChildren = [&pending](engine::SceneObject& o) {
        // Children are pushed last to first so that the first one is popped next. For children A
        // and B the stack holds B, A; A comes off and its own children go above B, which keeps
        // hierarchy order.
        const auto& kids = o.children();
        for (auto it = kids.rbegin(); it != kids.rend(); ++it)
            // An inactive object hides its subtree too.
            if ((*it)->activeSelf()) pending.push_back(it->get());
    };
    pushChildren(object);
    while (!pending.empty()) {
        engine::SceneObject* o = pending.back();
        pending.pop_back();
        out.emplace_back(&o->transform());
        pushChildren(*o);
    }
}

// Counts the TextUI elements without a name below `element`; `first` gets the
// line of the first one.
int countNameless(const XElement& element, int depth, int& first) {
    if (depth >= engine::kMaxNestingDepth) return 0;
    int n = 0;
    for (const XElement& e : element.elements()) {
        if (e.name() == "TextUI") {
            if (e.hasAttribute("name")) continue;
            ++n;
            if (first == 0) first = e.line();
        } else {
            n += countNameless(e, depth + 1, first);
        }
    }
    return n;
}

}  // namespace

void XMLUI::onCreate() {
    childs.clear();
    // This object comes first and is added without the active test that its descendants must pass.
    childs.emplace_back(&transform());
    collectActive(object(), childs);
}

void XMLUI::onFirstFrame() {
    ContentRead file = readContentFile(xmlPath);
    xml = XElement::root(file.document);
    lastRead = std::move(file.result);
    // Said once when the file is read rather than on every language change.
    int first = 0;
    if (const int nameless = xml ? countNameless(xml, 1, first) : 0)
        lastRead.warning(
            first, std::to_string(nameless) + " TextUI element(s) without name in " + xmlPath + " skipped");
    lastRead.logIssues();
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
        // The loop does not stop at the first hit: objects sharing a name all get the text. When
        // several selected elements carry one name, the last in document order wins.
        for (const auto& ref : childs) {
            engine::Transform* t = ref.get();
            if (t && t->object().name == *name) setUIElement(t, element);
        }
    }
}

void XMLUI::setUIElement(engine::Transform* t, const XElement& e) {
    if (!t) return;
    const std::string text = e.value();
    // The labels keep which element of the file gave their text, and under
    // which conditions it was chosen (the language, the mode).
    if (auto* rich = t->object().getComponent<engine::RichText>()) rich->setText(text, e.origin());
    if (auto* plain = t->object().getComponent<engine::Text>()) plain->setText(text, e.origin());
}

void XMLUI::bind() {
    engine::Registry::add<XMLUI>("XMLUI", "DynamicTAGObject").field("xmlPath", &XMLUI::xmlPath);
}

}  // namespace Kovra
