#include "platform/engine/scene_reader.h"

#include "platform/engine/engine.h"
#include "platform/engine/limits.h"
#include "platform/engine/log.h"
#include "platform/engine/registry.h"
#include "platform/engine/scene_object.h"

#include <cstring>

namespace engine {

// The reader builds objects off-line and hands whole trees to the engine.
struct SceneReaderAccess {
    static void setType(Component* c, const TypeInfo* t);
    static SceneObject* newObject(std::string name) { return Engine::current().newObject(std::move(name), nullptr, false); }
    static SceneObject* newChild(std::string name, SceneObject* parent) {
        return Engine::current().newObject(std::move(name), parent, false);
    }
    static void goLive(SceneObject* root, SceneObject* parent) {
        Engine& e = Engine::current();
        auto owned = e.release(root);
        e.adopt(std::move(owned), parent);
        e.makeLive(root);
    }
};

namespace {

void applyFields(Component& c, const TypeInfo& type, const pugi::xml_node& elem, ReadContext& ctx) {
    for (auto attr : elem.attributes()) {
        const FieldInfo* f = type.findField(attr.name());
        if (!f) {
            ctx.error(elem, "unknown field '" + std::string(attr.name()) + "' of " + type.name);
            continue;
        }
        if (!f->setText) {
            ctx.error(elem, "field '" + std::string(attr.name()) + "' of " + type.name +
                                " must be written as a child element");
            continue;
        }
        f->setText(c, attr.value(), elem, ctx);
    }
    for (auto child : elem.children()) {
        if (child.type() != pugi::node_element) continue;
        const FieldInfo* f = type.findField(child.name());
        if (!f) {
            ctx.error(child, "unknown field '" + std::string(child.name()) + "' of " + type.name);
            continue;
        }
        if (f->setNode) {
            f->setNode(c, child, ctx);
        } else if (f->setText) {
            f->setText(c, child.text().get(), child, ctx);
        }
    }
}

// `depth` is the level the object takes (a root is 1). Past the limit the element
// is refused with everything inside it, so a deep file costs one line and no stack.
SceneObject* buildObject(const pugi::xml_node& node, SceneObject* parent, ReadContext& ctx, int depth) {
    if (depth > kMaxNestingDepth) {
        ctx.error(node, "objects nest more than " + std::to_string(kMaxNestingDepth) +
                            " levels deep: this one is left out with everything inside it");
        return nullptr;
    }
    const char* name = node.attribute("name").as_string("Object");
    SceneObject* obj = parent ? SceneReaderAccess::newChild(name, parent) : SceneReaderAccess::newObject(name);
    obj->tag = node.attribute("tag").as_string();
    if (auto a = node.attribute("active")) {
        bool active = true;
        if (!fields::parse(a.value(), active)) ctx.error(node, "bad value '" + std::string(a.value()) + "' for active");
        obj->setActive(active);
    }
    if (auto id = node.attribute("id")) {
        if (ctx.ids.count(id.value()))
            ctx.error(node, "duplicate id '" + std::string(id.value()) + "'");
        else
            ctx.ids[id.value()] = obj;
    }
    for (auto attr : node.attributes()) {
        const char* n = attr.name();
        if (std::strcmp(n, "name") && std::strcmp(n, "tag") && std::strcmp(n, "active") && std::strcmp(n, "id"))
            ctx.error(node, "unknown attribute '" + std::string(n) + "' of object '" + obj->name + "'");
    }
    for (auto child : node.children()) {
        if (child.type() != pugi::node_element) continue;
        std::string_view kind = child.name();
        if (kind == "object") {
            buildObject(child, obj, ctx, depth + 1);
            continue;
        }
        if (kind == "Transform" || kind == "RectTransform") {
            if (kind == "RectTransform") obj->makeRect();
            applyFields(obj->transform(), *Registry::find(kind), child, ctx);
            continue;
        }
        const TypeInfo* type = Registry::find(kind);
        if (!type) {
            ctx.error(child, "unknown component type '" + std::string(kind) + "' on object '" + obj->name + "'");
            continue;
        }
        if (!type->create) {
            ctx.error(child, "component type '" + type->name + "' cannot be added to an object");
            continue;
        }
        auto comp = type->create();
        Component* raw = comp.get();
        SceneReaderAccess::setType(raw, type);
        obj->addComponent(std::move(comp), type->hooks);
        applyFields(*raw, *type, child, ctx);
    }
    return obj;
}

std::unique_ptr<pugi::xml_document> parse(const std::string& text, const std::string& source) {
    auto doc = std::make_unique<pugi::xml_document>();
    auto res = doc->load_string(text.c_str(), pugi::parse_default | pugi::parse_ws_pcdata_single);
    if (!res) {
        int line = 1;
        for (std::ptrdiff_t i = 0; i < res.offset && i < static_cast<std::ptrdiff_t>(text.size()); ++i)
            if (text[static_cast<std::size_t>(i)] == '\n') ++line;
        log::error(source + ":" + std::to_string(line) + ": XML error: " + res.description());
        return nullptr;
    }
    return doc;
}

void finish(ReadContext& ctx) {
    for (auto& fix : ctx.fixups) fix();
    ctx.fixups.clear();
}

SceneObject* goLive(SceneObject* root, SceneObject* parent) {
    SceneReaderAccess::goLive(root, parent);
    return root;
}

}  // namespace

void SceneReaderAccess::setType(Component* c, const TypeInfo* t) { c->type_ = t; }

bool SceneReader::loadScene(const std::string& text, const std::string& source, Result& out) {
    auto doc = parse(text, source);
    if (!doc) return false;
    auto root = doc->child("scene");
    if (!root) {
        log::error(source + ": not a scene file (no <scene> element)");
        return false;
    }
    out.name = root.attribute("name").as_string();
    ReadContext ctx;
    ctx.source = source;
    ctx.text = text;
    std::vector<SceneObject*> built;
    for (auto child : root.children()) {
        if (child.type() != pugi::node_element) continue;
        if (std::string_view(child.name()) != "object") {
            ctx.error(child, "unexpected element <" + std::string(child.name()) + "> in scene");
            continue;
        }
        if (SceneObject* o = buildObject(child, nullptr, ctx, 1)) built.push_back(o);
    }
    finish(ctx);
    for (SceneObject* o : built) goLive(o, nullptr);
    out.roots = built;
    out.errors = ctx.errors;
    return true;
}

SceneObject* SceneReader::instantiate(const pugi::xml_node& objectNode, SceneObject* parent,
                                      const std::string& source, const std::string& documentText) {
    pugi::xml_node node = objectNode;
    if (node.type() == pugi::node_document) node = node.first_child();
    if (node && std::string_view(node.name()) == "prefab") node = node.child("object");
    if (!node || std::string_view(node.name()) != "object") {
        log::error(source + ": a template must hold one <object> element");
        return nullptr;
    }
    ReadContext ctx;
    ctx.source = source;
    ctx.text = documentText;
    const int base = parent ? parent->depth() : 0;
    SceneObject* root = buildObject(node, nullptr, ctx, base + 1);
    if (!root) return nullptr;
    finish(ctx);
    return goLive(root, parent);
}

SceneObject* SceneReader::instantiateText(const std::string& text, SceneObject* parent, const std::string& source) {
    auto doc = parse(text, source);
    if (!doc) return nullptr;
    return instantiate(*doc, parent, source, text);
}

}  // namespace engine
