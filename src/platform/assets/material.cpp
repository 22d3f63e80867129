/*
 * Reads a .mat text into a material and keeps its values in four maps, one for each kind of
 * property. Parsing goes from the text to an XML tree, then to the shader lookup, then through the
 * child elements once; a bad root or shader refuses the material, while a bad property is only
 * left out with a warning. The setters raise revision_ when they change something, which is what a
 * renderer watches. Parsing and cloning write the fields directly, so a new material starts at
 * revision 1.
 */
#include "platform/assets/material.h"

#include "platform/assets/parse_util.h"

#include <cstring>

namespace engine {

using assets_detail::parseFloats;

Material::Material(std::string name, std::shared_ptr<const Shader> shader)
    : Asset(std::move(name)), shader_(std::move(shader)) {}

std::shared_ptr<Material> Material::parse(std::string name, std::string_view text,
                                          const TextureLookup& textures, std::string* error,
                                          std::vector<std::string>* warnings) {
    // Runs the overload below and sorts its issues by level. At most one error can arrive, because
    // a refusal returns at once. Only the message is passed on, without its line, and either
    // pointer may be null.
    ReadResult read;
    auto m = parse(std::move(name), text, textures, read);
    for (const ReadIssue& issue : read.issues) {
        if (issue.level == log::Level::Error) {
            if (error) *error = issue.message;
        } else if (warnings) {
            warnings->push_back(issue.message);
        }
    }
    return m;
}

std::shared_ptr<Material> Material::parse(std::string name, std::string_view text,
                                          const TextureLookup& textures, ReadResult& read) {
    const TextLines lines(text);
    auto fail = [&](int line, std::string why) -> std::shared_ptr<Material> {
        read.error(line, std::move(why));
        return nullptr;
    };
    auto warn = [&](const pugi::xml_node& at, std::string why) {
        read.warning(lines.lineOf(at), std::move(why));
    };
    pugi::xml_document doc;
    // load_buffer works on its own copy, so the view needs no terminating zero and stays
    // unchanged.
    const pugi::xml_parse_result r = doc.load_buffer(text.data(), text.size());
    if (!r)
        return fail(parseErrorLine(text, r), std::string("malformed XML (") + r.description() +
                                                 " at offset " + std::to_string(r.offset) + ")");
    // pugixml gives empty strings for absent nodes and attributes, so the checks below compare
    // text without testing for null.
    const pugi::xml_node root = doc.document_element();
    if (std::strcmp(root.name(), "material") != 0)
        return fail(lines.lineOf(root), std::string("root element <") + root.name() + "> is not <material>");
    const std::string shaderName = root.attribute("shader").as_string();
    if (shaderName.empty()) return fail(lines.lineOf(root), "no shader attribute");
    auto shader = Shaders::find(shaderName);
    if (!shader) return fail(lines.lineOf(root), "unknown shader '" + shaderName + "'");

    auto m = std::make_shared<Material>(std::move(name), std::move(shader));
    // A queue that cannot be read is no refusal: renderQueue_ keeps -1 and the shader's queue
    // applies.
    if (auto q = root.attribute("renderQueue")) {
        if (auto v = parseInt(q.as_string()))
            m->renderQueue_ = *v;
        else
            warn(root, std::string("renderQueue '") + q.as_string() + "' is not a whole number");
    }
    for (pugi::xml_node p : root.children()) {
        // Comments and loose text between the elements are nodes too and hold no property.
        if (p.type() != pugi::node_element) continue;
        const std::string kind = p.name();
        const std::string prop = p.attribute("name").as_string();
        const std::string value = p.attribute("value").as_string();
        if (prop.empty()) {
            warn(p, "<" + kind + "> without a name");
            continue;
        }
        // Textures are handled before the number parsing, since their value is a reference. The
        // entry is made even when the texture is null, and an empty value does so without a
        // warning.
        if (kind == "texture") {
            std::shared_ptr<Texture> t = value.empty() || !textures ? nullptr : textures(value);
            if (!t && !value.empty()) warn(p, "texture '" + value + "' of " + prop + " not found");
            m->textures_[prop] = AssetRef<Texture>(t);
            continue;
        }
        auto nums = parseFloats(value);
        // How many numbers a full value has; 0 marks an unknown kind, which must be caught before
        // the count is checked.
        const std::size_t want = kind == "float" ? 1 : (kind == "color" || kind == "vector") ? 4 : 0;
        if (want == 0) {
            warn(p, "unknown property kind <" + kind + ">");
            continue;
        }
        // Colours may leave out alpha (opaque); vectors may leave out trailing zeros.
        const bool okCount = nums && (nums->size() == want || (kind == "color" && nums->size() == 3) ||
                                      (kind == "vector" && !nums->empty() && nums->size() < 4));
        if (!okCount) {
            warn(p, kind + " " + prop + ": '" + value + "' is not " +
                        (want == 1 ? "a number" : "a list of numbers"));
            continue;
        }
        // The count was checked above, so n[0] exists for each kind and a colour has at least
        // three numbers. Colour 1, 0.5, 0 becomes (1, 0.5, 0, 1); vector 2, 3 becomes (2, 3, 0,
        // 0). A repeated name of the same kind overwrites the earlier value.
        const auto& n = *nums;
        if (kind == "float")
            m->floats_[prop] = n[0];
        else if (kind == "color")
            m->colors_[prop] = Color{n[0], n[1], n[2], n.size() > 3 ? n[3] : 1.0f};
        else
            m->vectors_[prop] =
                Vec4{n[0], n.size() > 1 ? n[1] : 0, n.size() > 2 ? n[2] : 0, n.size() > 3 ? n[3] : 0};
    }
    return m;
}

// The maps are copied, so later setters on one material leave the other alone, while the shader
// object is shared. The copy counts its revisions from 1.
std::shared_ptr<Material> Material::clone(std::string name) const {
    auto m = std::make_shared<Material>(std::move(name), shader_);
    m->renderQueue_ = renderQueue_;
    m->floats_ = floats_;
    m->colors_ = colors_;
    m->vectors_ = vectors_;
    m->textures_ = textures_;
    return m;
}

void Material::setShader(std::shared_ptr<const Shader> shader) {
    shader_ = std::move(shader);
    // Raised even when the same shader is set again, unlike the property setters.
    ++revision_;
}

int Material::renderQueue() const {
    // Any negative value, not just -1, means the material sets no queue of its own.
    if (renderQueue_ >= 0) return renderQueue_;
    return shader_ ? shader_->renderQueue() : Shaders::kDefaultQueue;
}

void Material::setRenderQueue(int queue) {
    renderQueue_ = queue;
    ++revision_;
}

bool Material::hasProperty(std::string_view n) const {
    // The maps compare with std::less<>, so a string_view is looked up without building a string.
    return floats_.find(n) != floats_.end() || colors_.find(n) != colors_.end() ||
           vectors_.find(n) != vectors_.end() || textures_.find(n) != textures_.end();
}

float Material::getFloat(std::string_view n) const {
    auto it = floats_.find(n);
    return it == floats_.end() ? 0.0f : it->second;
}

Color Material::getColor(std::string_view n) const {
    auto it = colors_.find(n);
    return it == colors_.end() ? Color::white() : it->second;
}

Vec4 Material::getVector(std::string_view n) const {
    auto it = vectors_.find(n);
    return it == vectors_.end() ? Vec4{} : it->second;
}

AssetRef<Texture> Material::getTexture(std::string_view n) const {
    auto it = textures_.find(n);
    return it == textures_.end() ? AssetRef<Texture>() : it->second;
}

namespace {
// Stores `v` under `n`; false when it was already there, so that a value set
// again frame after frame leaves the material's revision (and the frame) alone.
template <class Map, class V>
bool store(Map& m, std::string_view n, V v) {
    // The first value under a name counts as a change even if it equals the getter's default:
    // setting 0 on a missing float adds the entry and returns true.
    auto it = m.find(n);
    if (it != m.end() && it->second == v) return false;
    m.insert_or_assign(std::string(n), std::move(v));
    return true;
}
}  // namespace

void Material::setFloat(std::string_view n, float v) {
    if (store(floats_, n, v)) ++revision_;
}

void Material::setColor(std::string_view n, Color c) {
    if (store(colors_, n, c)) ++revision_;
}

void Material::setVector(std::string_view n, Vec4 v) {
    if (store(vectors_, n, v)) ++revision_;
}

void Material::setTexture(std::string_view n, AssetRef<Texture> t) {
    // Textures are compared by the object they point to, not by content. Null for a name not yet
    // present still adds an entry and raises the revision; null over null does nothing.
    auto it = textures_.find(n);
    if (it != textures_.end() && it->second.get() == t.get()) return;
    textures_.insert_or_assign(std::string(n), std::move(t));
    ++revision_;
}

void Material::releaseData() {
    // Dropping the texture references lets releaseUnused free textures that only
    // this material held.
    textures_.clear();
}

}  // namespace engine
