/*
 * Turns the XML text of an object tree into a shared template and builds copies of it in a scene.
 * Both parse forms end in the one taking a ReadResult, which checks the text before the
 * constructor parses it again into the member document. instantiate hands that document to
 * SceneReader along with the text and source, until releaseData empties it.
 */
#include "platform/assets/object_template.h"

#include "platform/engine/log.h"
#include "platform/engine/scene_reader.h"

#include <cstring>

namespace engine {

ObjectTemplate::ObjectTemplate(std::string name, std::string text, std::string source)
    : Asset(std::move(name)), text_(std::move(text)), source_(std::move(source)) {
    // Reads the member text_, as the parameter has been moved from. The parse result is dropped
    // here; parse has already checked the same text.
    document_.load_buffer(text_.data(), text_.size());
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::parse(std::string name, std::string text, std::string source,
                                                      std::string* error) {
    ReadResult read;
    auto made = parse(std::move(name), std::move(text), std::move(source), read);
    // Written only on refusal, so a caller's string keeps its old content on success.
    if (error && !read.ok()) *error = read.issues.front().message;
    return made;
}

std::shared_ptr<ObjectTemplate> ObjectTemplate::parse(std::string name, std::string text, std::string source,
                                                      ReadResult& read) {
    // Used only for the checks; the template parses into its own document.
    pugi::xml_document probe;
    const pugi::xml_parse_result r = probe.load_buffer(text.data(), text.size());
    if (!r) {
        read.add(ReadIssue{
            source, parseErrorLine(text, r),
            std::string("malformed XML (") + r.description() + " at offset " + std::to_string(r.offset) + ")",
            log::Level::Error});
        return nullptr;
    }
    const pugi::xml_node root = probe.document_element();
    if (std::strcmp(root.name(), "object") != 0 && std::strcmp(root.name(), "prefab") != 0) {
        read.add(ReadIssue{source, TextLines(text).lineOf(root),
                           std::string("root element <") + root.name() + "> is not <object> or <prefab>",
                           log::Level::Error});
        return nullptr;
    }
    return std::make_shared<ObjectTemplate>(std::move(name), std::move(text), std::move(source));
}

SceneObject* ObjectTemplate::instantiate(SceneObject* parent) const {
    if (!alive() || !root()) {
        log::error("assets: Object template " + name() + " is unloaded; nothing to instantiate");
        return nullptr;
    }
    // The document node: the reader accepts an <object> root or a <prefab> holding one.
    const pugi::xml_node document = document_;
    return SceneReader::instantiate(document, parent, source_, text_);
}

void ObjectTemplate::releaseData() {
    // Leaves root() empty, one of the two states instantiate refuses.
    document_.reset();
    text_.clear();
    text_.shrink_to_fit();
}

}  // namespace engine
